// One tool folder: the tool's name and the pictures of its icons.
#pragma once

#include <string>

namespace Corvane
{

struct SToolInfo
{
    std::string toolName;       // the folder's name without what follows its last dot
    std::string toolInvPath;    // inventory icon
    std::string toolWindowPath; // window icon
    std::string emptyIconPath;  // "EmptyIcon" picture, or empty
    std::string reserved;       // left empty by the scan
};

} // namespace Corvane
