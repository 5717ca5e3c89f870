// Arbitrary text made safe to place inside the HTML log.
#pragma once

#include <string>

namespace Corvane
{

// "&", "<", ">" and '"' become their character references.
std::string EscapeHtml(const std::string& text);

} // namespace Corvane
