/*
 * Converts a player's options to and from text and moves them between the struct and the XML tree.
 * Load opens the file itself, while SaveToElement works on a tree the caller passes in. That tree
 * needs a Data child beforehand, or the options are stored nowhere.
 */
#include "Corvane/Saving/Preferences.h"

#include "Corvane/Core/Constants.h"

#include <sstream>

namespace Corvane
{
namespace
{

using Element = XMLDocument::XMLElement;

std::shared_ptr<Element> FirstChild(const Element& parent, const std::string& name)
{
    for (const auto& child : parent.GetElements())
        if (child->GetName() == name)
            return child;
    return nullptr;
}

std::shared_ptr<Element> TextElement(const std::string& name, const std::string& text)
{
    auto element = std::make_shared<Element>(name);
    element->SetValue(text);
    return element;
}

} // namespace

std::string SPreferences::FloatText(float value)
{
    // The stream's default precision is six significant digits, so one third is stored as
    // 0.333333.
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string SPreferences::BoolText(bool value)
{
    return value ? "1" : "0";
}

bool SPreferences::ReadFloat(const std::string& text, float& value)
{
    // The first d must also be the last character for the text to count as degrees: "90d" gives
    // about 1.5708.
    const size_t d = text.find('d');
    const bool degrees = d != std::string::npos && d + 1 == text.size();
    std::istringstream in(degrees ? text.substr(0, d) : text);
    // A failed extraction can write 0 to its target, so reading into a local keeps the caller's
    // value untouched.
    float read = 0.0f;
    if (!(in >> read))
        return false;
    value = degrees ? read * 0.017453292f : read;
    return true;
}

bool SPreferences::ReadBool(const std::string& text, bool& value)
{
    if (text == "true")
        value = true;
    else if (text == "false")
        value = false;
    else
    {
        std::istringstream in(text);
        int number = 0;
        if (!(in >> number))
            return false;
        value = number != 0;
    }
    return true;
}

void SPreferences::Load(const std::string& path)
{
    XMLDocument document("");
    if (!document.Load(path))
        return;
    // Each Data element is visited, so with several the last readable value of an option wins.
    for (const auto& data : document.GetRootElementRef()->GetElements())
    {
        if (data->GetName() != "Data")
            continue;
        const auto preferences = FirstChild(*data, PREFERENCES_ELEMENT);
        if (!preferences)
            continue;
        for (const auto& key : preferences->GetElements())
        {
            const std::string& name = key->GetName();
            // The results can be ignored: the readers change their target only on success, so an
            // unreadable text leaves the option as it was.
            if (name == PREF_MUSIC_VOLUME)
                ReadFloat(key->GetValue(), musicVolume);
            else if (name == PREF_SOUND_VOLUME)
                ReadFloat(key->GetValue(), soundVolume);
            else if (name == PREF_FULLSCREEN)
                ReadBool(key->GetValue(), fullscreen);
            else if (name == PREF_CUSTOM_CURSOR)
                ReadBool(key->GetValue(), customCursor);
        }
    }
}

void SPreferences::SaveToElement(const std::shared_ptr<XMLDocument::XMLElement>& element) const
{
    bool found = false;
    for (const auto& data : element->GetElements())
    {
        if (data->GetName() != "Data")
            continue;
        const auto preferences = FirstChild(*data, PREFERENCES_ELEMENT);
        if (!preferences)
            continue;
        // One existing Preferences element is enough to suppress the new one below, even for Data
        // elements that lack it.
        found = true;
        // Updates in place, so keys of other names keep their text; an option absent here is not
        // added.
        for (const auto& key : preferences->GetElements())
        {
            const std::string& name = key->GetName();
            if (name == PREF_MUSIC_VOLUME)
                key->SetValue(FloatText(musicVolume));
            else if (name == PREF_SOUND_VOLUME)
                key->SetValue(FloatText(soundVolume));
            else if (name == PREF_FULLSCREEN)
                key->SetValue(BoolText(fullscreen));
            else if (name == PREF_CUSTOM_CURSOR)
                key->SetValue(BoolText(customCursor));
        }
    }
    if (found)
        return;
    auto preferences = std::make_shared<Element>(PREFERENCES_ELEMENT);
    preferences->AddElement(TextElement(PREF_MUSIC_VOLUME, FloatText(musicVolume)));
    preferences->AddElement(TextElement(PREF_SOUND_VOLUME, FloatText(soundVolume)));
    preferences->AddElement(TextElement(PREF_FULLSCREEN, BoolText(fullscreen)));
    preferences->AddElement(TextElement(PREF_CUSTOM_CURSOR, BoolText(customCursor)));
    // Every Data child is handed the same shared element, not a copy each.
    for (const auto& data : element->GetElements())
        if (data->GetName() == "Data")
            data->AddElement(preferences);
}

} // namespace Corvane
