// For harnesses of the framework's readers: the HTML log, which their
// warnings go to, writes nowhere (it would otherwise grow in the working
// folder by a row for every input).
#pragma once

#include "Corvane/Core/HtmlLog.h"

namespace fuzz
{

inline void QuietHtmlLog()
{
    Corvane::CHtmlLog::GetInstance().SetPath("/dev/null");
}

} // namespace fuzz
