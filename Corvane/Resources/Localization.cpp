/*
 * Fills one of two stores with the player's texts and answers lookups from it. Load picks the
 * store by file extension: a map for "csv", a string table for anything else. From then on,
 * whether stringTable_ is set decides where SetString, HasString and GetString go, so Load clears
 * both stores before reading.
 */
#include "Corvane/Resources/Localization.h"

#include "Corvane/Core/Constants.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptUtilities.h"
#include "Corvane/Resources/CSVData.h"
#include "Corvane/Saving/XMLDocument.h"

#include "platform/helpers/hgeStringTable.h"
#include <locale>

namespace Corvane
{

CLocalization& CLocalization::GetInstance()
{
    static CLocalization table;
    return table;
}

bool CLocalization::Load(const std::string& path)
{
    texts_.clear();
    // Must come before LoadCSV, whose SetString calls would otherwise go into the previous string
    // table instead of the map.
    stringTable_.reset();
    std::string extension = ExtractFileExtention(path);
    const std::locale locale;
    for (char& c : extension)
        c = std::tolower(c, locale);
    bool ok = false;
    if (extension == "csv")
        ok = LoadCSV(path);
    else
    {
        // The table stays set even when loading fails, so the built-in messages are then added to
        // it and not to the map.
        stringTable_ = std::make_shared<hgeStringTable>(path.c_str());
        ok = stringTable_->IsLoaded();
    }
    if (!ok)
        CHtmlLog::GetInstance().Warning("Unable to load localisation file: " + XMLDocument::Escape(path));
    AddBuiltIns();
    return ok;
}

bool CLocalization::LoadCSV(const std::string& path)
{
    CCSVData csv;
    csv.SetSeparator(';');
    csv.SetQuote('"');
    const bool ok = csv.Load(path);
    for (unsigned row = 0; row < csv.GetRowCount(); ++row)
    {
        const std::string key = csv.GetCell(row, 0);
        // Rows with an empty key or one starting with '#' are skipped. For a repeated key the last
        // row wins: "A;x" then "A;y" gives "y". A row without a second cell stores an empty text.
        if (!key.empty() && key[0] != '#')
            SetString(key, csv.GetCell(row, 1));
    }
    return ok;
}

void CLocalization::AddBuiltIns()
{
    const std::pair<const char*, const char*> builtIns[] = {
        {NO_SOUND_CARD_KEY, NO_SOUND_CARD_TEXT},
        {WARNING_KEY, WARNING_TEXT},
        {FORCING_FULLSCREEN_KEY, FORCING_FULLSCREEN_TEXT},
        {CANNOT_SWITCH_WINDOWED_KEY, CANNOT_SWITCH_WINDOWED_TEXT},
    };
    // Runs after the file is read, so its texts take precedence; in the map even an empty text
    // counts as present.
    for (const auto& [key, text] : builtIns)
        if (!HasString(key))
            SetString(key, text);
}

void CLocalization::SetString(const std::string& key, const std::string& value)
{
    if (!stringTable_)
    {
        texts_[key] = value;
        return;
    }
    if (!stringTable_->AddString(key.c_str(), value.c_str()))
        CHtmlLog::GetInstance().Warning("Localisation key too long, not added: " + XMLDocument::Escape(key));
}

bool CLocalization::HasString(const std::string& key) const
{
    if (stringTable_)
        return stringTable_->GetString(key.c_str()) != nullptr;
    return texts_.count(key) != 0;
}

std::string CLocalization::GetString(const std::string& key) const
{
    if (stringTable_)
    {
        const char* text = stringTable_->GetString(key.c_str());
        return text ? std::string(text) : NO_STRING_PREFIX + key;
    }
    const auto found = texts_.find(key);
    return found != texts_.end() ? found->second : NO_STRING_PREFIX + key;
}

} // namespace Corvane
