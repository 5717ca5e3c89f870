// A player's options: volumes, full-screen mode and custom cursor, stored in
// the `Preferences` element of the profile's state file.
#pragma once

#include "Corvane/Saving/XMLDocument.h"

#include <memory>
#include <string>

namespace Corvane
{

struct SPreferences
{
    float musicVolume = 0.5f;
    float soundVolume = 0.5f;
    bool fullscreen = true;
    bool customCursor = true;

    // Reads the values found in the file; the others keep what they were.
    void Load(const std::string& path);
    // Updates the `Preferences` element inside each `Data` child of
    // `element`, or appends a new one to each when there is none.
    void SaveToElement(const std::shared_ptr<XMLDocument::XMLElement>& element) const;

    // Text forms: floats as a stream prints them ("0.5", "1"), bools as "1"/"0".
    static std::string FloatText(float value);
    static std::string BoolText(bool value);
    // A float, or a number of degrees ending in "d" turned into radians. A
    // text that is no number leaves `value` unchanged and gives false.
    static bool ReadFloat(const std::string& text, float& value);
    // "true", "false", or an integer (0 false, other numbers true).
    static bool ReadBool(const std::string& text, bool& value);
};

} // namespace Corvane
