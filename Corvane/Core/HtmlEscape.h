// Arbitrary text made safe to place inside the HTML log or the save files.
#pragma once

#include <string>

namespace Corvane
{

// "&", "<", ">" and '"' become their character references.
std::string EscapeHtml(const std::string& text);

// The same, and a carriage return becomes "&#13;": the save files' form, whose
// reader would read a bare one back as a line feed.
std::string EscapeXml(const std::string& text);

} // namespace Corvane
