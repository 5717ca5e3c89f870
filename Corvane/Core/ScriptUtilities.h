// Free helpers for texts, file names, folders and number texts, shared by the
// scripts and the framework. Nothing here draws: the spline keys of animation
// effectors are in Corvane/Graphics/SplineKeys.h.
#pragma once

#include "Corvane/Core/Constants.h"
#include "Corvane/Core/ToolInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane
{

// Splits at any of the separator characters. Empty parts between separators
// are dropped; the part after the last separator is always kept.
std::vector<std::string> ExplodeString(const std::string& text, const std::string& separators);

// Cuts the trimmed text after each occurrence of a separator, keeping the
// separator with the part before it; at one place the longest separator wins.
std::vector<std::string> ExplodeStringKeepSeparators(const std::string& text,
                                                     const std::vector<std::string>& separators);

// The tool folders below `folder` that have both icons. Cached per folder
// text for the rest of the run; the reference stays valid. A folder that
// cannot be read is logged and gives an empty sequence (not cached).
const std::vector<SToolInfo>& ParseToolsDirectory(const std::string& folder,
                                                  const std::string& invIconName = TOOL_INV_ICON_NAME,
                                                  const std::string& wndIconName = TOOL_WND_ICON_NAME);

// Both "/" and "\" separate elements.
std::string ExtractFileExtention(const std::string& path); // "data/a.b.png" -> "png"
std::string ExtractFileName(const std::string& path);      // "data/a.b.png" -> "a.b"
std::string ExtractFilePath(const std::string& path);      // "data/a.b.png" -> "data"

bool IsFileExists(const std::string& path); // a file or a folder

// Paths (folder + "/" + name) of the regular files directly in `folder`,
// sorted; empty when the folder does not exist.
std::vector<std::string> ParseDirectory(const std::string& folder);

// Hexadecimal digits (either case), after an optional "0x" or "0X"; the first
// character that is not a hex digit ends the number. "0xFF" and "ff" are 255.
int HexStringToInt(const std::string& text);

// "0x" and eight upper-case digits: 255 -> "0x000000FF".
std::string IntToHexString(uint32_t value);

// A relative path gets the running program's folder in front; separators
// become native. A path that starts with "/" or a drive letter and ":" gets
// no prefix.
void MakeAbsolutePath(std::string& path);

std::string ToString(int value);
std::string ToString(float value);
std::string ToString(const std::string& value);
std::string ToString(const char* value);

// An int read by stream extraction; 0 when the text does not start with one.
int FromString(const std::string& text);

} // namespace Corvane
