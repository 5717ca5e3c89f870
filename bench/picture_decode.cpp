// Decoding time of full-screen pictures (1024 x 768) as the texture loader and
// the background preloader see it: PNG, JPEG and DXT1 DDS, from bytes in memory.
#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/ImageEncoder.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{

// Each benchmark builds its file once, in a function-local static, and hands it to one shared
// loop, so building the file stays outside the timed passes. The PNG and JPEG files come from the
// encoder, fed with a generated picture, while the DDS file is put together byte by byte. Both
// sides must stay multiples of 4, because the DXT1 data is counted in 4 x 4 blocks.
constexpr int kWidth = 1024, kHeight = 768;

// A picture with gradients and some noise, so the encoders have real work to do.
platform::gfx::DecodedImage Picture()
{
    platform::gfx::DecodedImage img;
    img.width = kWidth;
    img.height = kHeight;
    img.argb.resize(size_t(kWidth) * kHeight);
    uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t noise = (seed >> 24) & 0x1F;
            // The masks keep each sum within its byte: x = 1023 with noise 31 gives 255 + 31 =
            // 286, stored as 30, so nothing spills into the next channel.
            img.argb[size_t(y) * kWidth + x] = 0xFF000000u | ((x / 4 + noise) & 0xFF) << 16 |
                                               ((y / 3 + noise) & 0xFF) << 8 | ((x + y) / 8 & 0xFF);
        }
    return img;
}

std::string Encoded(platform::gfx::ImageFileType type)
{
    std::string file, error;
    if (!platform::gfx::EncodeImage(Picture(), type, file, error, 90))
        std::fprintf(stderr, "encoding failed: %s\n", error.c_str());
    return file;
}

std::string Dxt1()
{
    std::string s = "DDS ";
    const auto put = [&](uint32_t v)
    {
        // Least significant byte first, whatever the host's byte order: 124 becomes 7C 00 00 00.
        for (int i = 0; i < 4; ++i)
            s += char((v >> (8 * i)) & 0xFF);
    };
    // From here to the pixel blocks 31 four-byte fields follow, the 124 bytes named in this first
    // one. Height comes before width.
    put(124);
    put(0x1007);
    put(kHeight);
    put(kWidth);
    for (int i = 0; i < 14; ++i)
        put(0);
    put(32);
    put(0x4);
    s += "DXT1";
    for (int i = 0; i < 5; ++i)
        put(0);
    put(0x1000);
    for (int i = 0; i < 4; ++i)
        put(0);
    for (int i = 0; i < (kWidth / 4) * (kHeight / 4); ++i)
    {
        // The low half is stored first, so block 0 has the end colours F800 and 001F. From block
        // 2048 on the sum carries into the second colour.
        put(0x001FF800u + uint32_t(i)); // two end colours
        put(0xE4E4E4E4u);               // every index
    }
    return s;
}

void Decode(benchmark::State& state, const std::string& file)
{
    for (auto _ : state)
    {
        // A fresh image for each pass, so allocating the pixels counts as part of decoding.
        platform::gfx::DecodedImage out;
        std::string error;
        if (!platform::gfx::DecodeImage(file.data(), file.size(), out, error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(out.argb.data());
    }
    state.counters["file_kB"] = double(file.size()) / 1024.0;
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_DecodePng(benchmark::State& state)
{
    static const std::string file = Encoded(platform::gfx::ImageFileType::Png);
    Decode(state, file);
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg(benchmark::State& state)
{
    static const std::string file = Encoded(platform::gfx::ImageFileType::Jpeg);
    Decode(state, file);
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

void BM_DecodeDxt1(benchmark::State& state)
{
    static const std::string file = Dxt1();
    Decode(state, file);
}
BENCHMARK(BM_DecodeDxt1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
