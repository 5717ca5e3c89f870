// Writes ARGB pixels as a PNG file (snapshots, test fixtures).
#pragma once

#include <cstdint>
#include <string>

namespace platform::gfx
{

// `argb`: width * height pixels, rows top to bottom. False when the file cannot be written.
[[nodiscard]] bool WritePng(const std::string& path, int width, int height, const uint32_t* argb);

} // namespace platform::gfx
