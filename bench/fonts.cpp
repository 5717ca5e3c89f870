// Text layout and measuring with the built-in font, without drawing (quads
// outside a scene are dropped by the platform): the cost a text entity adds
// to a frame for a one-line label, a measured text and a wrapped paragraph.
#include "Corvane/Graphics/SystemFont.h"
#include "Corvane/Graphics/hgeFont.h"
#include "platform/hge/hge.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{

const std::string kParagraph =
    "The old lighthouse keeper left a trail of notes across the island: a torn map under the stairs, "
    "a brass key in the kettle, and a list of names that nobody in the village remembers. Find the "
    "seven objects on his desk before the tide comes in, and the door to the lamp room will open.";

struct SFont
{
    HGE* hge = hgeCreate(HGE_VERSION);
    std::unique_ptr<hgeFont> font{new hgeFont(Corvane::CreateSystemFontTexture(hge))};
    ~SFont()
    {
        font.reset();
        hge->Release();
    }
};

SFont& Font()
{
    static SFont f;
    return f;
}

void BM_Label(benchmark::State& state)
{
    hgeFont& font = *Font().font;
    for (auto _ : state)
        font.printf(512, 384, HGETEXT_CENTER, "%s", "Options");
}
BENCHMARK(BM_Label);

void BM_StringWidth(benchmark::State& state)
{
    hgeFont& font = *Font().font;
    float total = 0;
    for (auto _ : state)
        total += font.GetStringWidth(kParagraph.c_str(), true);
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_StringWidth);

void BM_WrappedLineCount(benchmark::State& state)
{
    hgeFont& font = *Font().font;
    int lines = 0;
    for (auto _ : state)
        lines += font.GetWrappedLineCount(400, kParagraph.c_str());
    benchmark::DoNotOptimize(lines);
}
BENCHMARK(BM_WrappedLineCount);

void BM_BoxParagraph(benchmark::State& state)
{
    hgeFont& font = *Font().font;
    font.SetScale(0.6f);
    for (auto _ : state)
        font.printfb(100, 100, 400, 300, HGETEXT_LEFT | HGETEXT_TOP, "%s", kParagraph.c_str());
    font.SetScale(1);
}
BENCHMARK(BM_BoxParagraph);

} // namespace

BENCHMARK_MAIN();
