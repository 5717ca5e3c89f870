// Writes the interlude movie of the sample game as an Ogg Theora file: six
// seconds at 15 frames a second, the garden's day turning into night while
// the window of the old library lights up. Its sound is a separate file
// (data/Movies/interlude.ogg, made by sounds.py).
//
// Needs the Theora and Ogg headers (Debian: libtheora-dev, libogg-dev, both in
// scripts/install-deps). Built and run by scripts/assets/make-assets.
//
//   movie <out.ogv>
#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Theora needs frame sides that are multiples of 16; 512 and 384 are, so frame and picture can
// have the same size.
constexpr int W = 512, H = 384, FPS = 15, SECONDS = 6;

// Channels run from 0 to 1; main scales them to video levels.
struct SRgb
{
    float r, g, b;
};

SRgb Mix(SRgb a, SRgb b, float t)
{
    // The clamp lets callers pass a t beyond the range, as the sky does below the horizon.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The edges may be given in falling order, which turns the curve round: Smooth(26, 22, d) is 0
// from 26 outwards, 0.5 at 24 and 1 from 22 inwards. They must differ, or the division is by zero.
float Smooth(float e0, float e1, float x)
{
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The same point gives the same number in each frame, so the stars stay in place. The arithmetic
// is unsigned because it is meant to wrap.
float Hash(int x, int y)
{
    unsigned n = unsigned(x) * 374761393u + unsigned(y) * 668265263u;
    n = (n ^ (n >> 13)) * 1274126177u;
    return float((n ^ (n >> 16)) & 0xFFFF) / 65535.0f;
}

// The picture at time t (0..1 through the movie).
SRgb Pixel(int x, int y, float t)
{
    const float fy = float(y) / H;
    const SRgb dayTop{0.55f, 0.78f, 0.93f}, dayLow{0.95f, 0.92f, 0.84f};
    const SRgb duskTop{0.16f, 0.18f, 0.38f}, duskLow{0.93f, 0.55f, 0.36f};
    const SRgb nightTop{0.03f, 0.05f, 0.14f}, nightLow{0.15f, 0.18f, 0.33f};
    // Night begins at 0.45, before dusk is complete at 0.5, so the colours pass over without a
    // halt.
    const float dusk = Smooth(0.0f, 0.5f, t), night = Smooth(0.45f, 0.95f, t);
    SRgb top = Mix(Mix(dayTop, duskTop, dusk), nightTop, night);
    SRgb low = Mix(Mix(dayLow, duskLow, dusk), nightLow, night);
    SRgb c = Mix(top, low, fy / 0.7f);
    // the sun going down, then the stars
    const float sunY = 60 + 260 * t, sunX = 140 + 40 * t;
    const float d = std::hypot(float(x) - sunX, float(y) - sunY);
    c = Mix(c, SRgb{1.0f, 0.93f, 0.7f}, Smooth(26, 22, d) * (1 - night));
    c = Mix(c, SRgb{1.0f, 0.85f, 0.6f}, Smooth(90, 20, d) * 0.35f * (1 - night));
    // Halving the coordinates makes each star a block of 2 by 2 pixels. The sine varies its
    // strength between 0.2 and 1, and night fades it in.
    if (Hash(x / 2, y / 2) > 0.996f && fy < 0.6f)
        c = Mix(c, SRgb{1, 1, 0.9f}, night * (0.6f + 0.4f * std::sin(40 * t + float(x))));
    // two rows of hills
    const float hill1 = 250 + 18 * std::sin(x * 0.012f + 0.4f) + 8 * std::sin(x * 0.031f);
    const float hill2 = 300 + 14 * std::sin(x * 0.02f + 2.0f);
    const SRgb green1 = Mix(SRgb{0.45f, 0.7f, 0.4f}, SRgb{0.1f, 0.16f, 0.2f}, std::max(dusk * 0.6f, night));
    const SRgb green2 =
        Mix(SRgb{0.3f, 0.55f, 0.28f}, SRgb{0.05f, 0.09f, 0.12f}, std::max(dusk * 0.6f, night));
    // The clamped difference softens the ridge: at y = 250 with the ridge at 249.6 the hill covers
    // 0.4 of the pixel.
    c = Mix(c, green1, std::clamp(float(y) - hill1, 0.0f, 1.0f));
    c = Mix(c, green2, std::clamp(float(y) - hill2, 0.0f, 1.0f));
    // the library on the hill: a dark house whose window lights up
    const bool wall = x > 330 && x < 430 && y > 190 && y < 262;
    // At y = 190 the roof reaches 60 pixels to each side of 380, so it overhangs the wall by ten.
    const bool roof = y <= 190 && y > 140 && std::abs(x - 380) < (y - 140) * 1.2f;
    if (wall || roof)
        c = Mix(SRgb{0.35f, 0.25f, 0.2f}, SRgb{0.06f, 0.05f, 0.06f}, std::max(dusk * 0.7f, night));
    const bool window = x > 366 && x < 394 && y > 205 && y < 235;
    if (window)
        c = Mix(SRgb{0.1f, 0.1f, 0.12f}, SRgb{1.0f, 0.8f, 0.4f}, Smooth(0.55f, 0.8f, t));
    const float glow = std::hypot(float(x) - 380, float(y) - 220);
    // Comes last so that the light also falls on the wall and the landscape within 70 pixels of
    // the window.
    c = Mix(c, SRgb{1.0f, 0.75f, 0.35f}, Smooth(70, 0, glow) * 0.45f * Smooth(0.55f, 0.85f, t));
    return c;
}

unsigned char Byte(float v)
{
    // Clamped first, because converting a float outside the range of the type is undefined; the
    // fraction is cut off.
    return static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: movie <out.ogv>\n");
        return 2;
    }
    th_info info;
    th_info_init(&info);
    info.frame_width = W;
    info.frame_height = H;
    info.pic_width = W;
    info.pic_height = H;
    info.fps_numerator = FPS;
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    // 4:2:0 halves the colour planes in both directions, hence the quarter-sized cb and cr below.
    info.pixel_fmt = TH_PF_420;
    info.quality = 30;
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    // Cleared before the encoder is tested, so that both outcomes release it.
    th_info_clear(&info);
    if (!encoder)
        return 1;
    std::ofstream out(argv[1], std::ios::binary);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_page page;
    ogg_packet packet;
    // Without flush only pages that are full enough are written; with it the packets still waiting
    // are forced out too.
    auto write = [&](bool flush)
    {
        while ((flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) > 0)
        {
            out.write(reinterpret_cast<const char*>(page.header), page.header_len);
            out.write(reinterpret_cast<const char*>(page.body), page.body_len);
        }
    };
    th_comment comment;
    th_comment_init(&comment);
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0)
    {
        // The stream copies the packet's data, so the encoder may reuse its memory on the next
        // call.
        ogg_stream_packetin(&stream, &packet);
        // Ogg Theora wants the first header packet alone on the first page, so it is flushed at
        // once.
        if (first)
            write(true);
        first = false;
    }
    // Ends the page after the last header, so that the first frame starts on a page of its own.
    write(true);
    th_comment_clear(&comment);

    std::vector<unsigned char> luma(size_t(W * H)), cb(size_t(W * H / 4)), cr(size_t(W * H / 4));
    std::vector<SRgb> rgb(size_t(W * H));
    const int frames = FPS * SECONDS;
    for (int f = 0; f < frames; ++f)
    {
        // Dividing by frames - 1 makes the last frame, 89 of 0 to 89, fall exactly on t = 1.
        const float t = float(f) / float(frames - 1);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const SRgb c = Pixel(x, y, t);
                rgb[size_t(y * W + x)] = c;
                // Video levels: black becomes 16 and white 16 + 219 = 235.
                luma[size_t(y * W + x)] = Byte(16 + 219 * (0.299f * c.r + 0.587f * c.g + 0.114f * c.b));
            }
        for (int y = 0; y < H / 2; ++y)
            for (int x = 0; x < W / 2; ++x)
            {
                // Takes the upper left pixel of each block of four rather than their mean. Grey
                // has no difference to its luma and gives 128 in both planes.
                const SRgb c = rgb[size_t(2 * y * W + 2 * x)];
                const float yy = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
                cb[size_t(y * W / 2 + x)] = Byte(128 + 224 * 0.564f * (c.b - yy));
                cr[size_t(y * W / 2 + x)] = Byte(128 + 224 * 0.713f * (c.r - yy));
            }
        th_ycbcr_buffer planes;
        // Each plane is width, height, bytes from row to row and data; the encoder reads our
        // buffers directly, with no padding between rows.
        planes[0] = {W, H, W, luma.data()};
        planes[1] = {W / 2, H / 2, W / 2, cb.data()};
        planes[2] = {W / 2, H / 2, W / 2, cr.data()};
        th_encode_ycbcr_in(encoder, planes);
        // The flag on the last frame marks the end of the stream. The packets of a frame are all
        // taken out before the next frame goes in.
        while (th_encode_packetout(encoder, f + 1 == frames ? 1 : 0, &packet) > 0)
        {
            ogg_stream_packetin(&stream, &packet);
            write(false);
        }
    }
    // Forces out the last page, which need not be full.
    write(true);
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    return out ? 0 : 1;
}
