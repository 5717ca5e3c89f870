// The pictures and particle files of the hidden-object scene benchmarks,
// made at run time (nothing is read from data/): bench/scene.cpp draws them
// through its own loop, bench/program.cpp through the program, and the other
// engine's copy of the scene (bench/reference/love/scene) reads the same files.
#pragma once

#include "platform/gfx/ImageEncoder.h"
#include "platform/os/Path.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace bench_support
{

// A w x h picture of the tint with a checker of 4-pixel squares, an ellipse on
// a transparent ground when round, saved as PNG.
inline bool WriteScenePicture(const std::string& path, int w, int h, uint32_t tint, bool round)
{
    platform::gfx::DecodedImage image;
    image.width = w;
    image.height = h;
    image.argb.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float dx = (float(x) + 0.5f) / float(w) - 0.5f, dy = (float(y) + 0.5f) / float(h) - 0.5f;
            const bool inside = !round || dx * dx + dy * dy < 0.25f;
            const uint32_t shade = uint32_t(((x / 4 + y / 4) % 2) * 40);
            image.argb[size_t(y) * size_t(w) + size_t(x)] =
                inside ? (0xFF000000u | (tint + shade * 0x010101u)) : 0;
        }
    std::string bytes, error;
    return platform::gfx::EncodeImage(image, platform::gfx::ImageFileType::Png, bytes, error) &&
           platform::os::WriteFileAtomic(path, bytes);
}

inline void PutLittleEndianFloat(std::string& s, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i)
        s += char((bits >> (8 * i)) & 0xFF);
}

// An endless emitter of 100 particles a second living 2 seconds (about 200
// alive), sent towards `direction` (radians, 0 up the screen) with a spread of
// 0.6: 40-80 pixels a second, a little gravity, shrinking from 1 to 0.3 and
// spinning, from warm yellow to transparent red.
inline bool WriteSceneParticleFile(const std::string& path, float direction)
{
    std::string s(4, '\0'); // the sprite slot
    const uint32_t emission = 100;
    for (int i = 0; i < 4; ++i)
        s += char((emission >> (8 * i)) & 0xFF);
    for (float v : {-1.0f, 2.0f, 2.0f, direction, 0.6f})
        PutLittleEndianFloat(s, v);
    s.append("\0\0\0\0", 4); // not relative, padding
    for (float v : {40.0f, 80.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.3f, 0.1f, 0.0f, 2.0f, 0.5f})
        PutLittleEndianFloat(s, v);
    for (float v : {1.0f, 0.9f, 0.5f, 1.0f, 1.0f, 0.3f, 0.1f, 0.0f})
        PutLittleEndianFloat(s, v);
    PutLittleEndianFloat(s, 0.1f);
    PutLittleEndianFloat(s, 0.1f);
    return s.size() == 128 && platform::os::WriteFileAtomic(path, s);
}

} // namespace bench_support
