// Small Ogg Theora files for the movie tests, made with the Theora encoder:
// every frame one flat YCbCr colour inside the picture (another outside it),
// one frame a page, and streams of another kind beside them.
#pragma once

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support
{

// Builds Ogg files in memory from a short description. EncodeTheora turns an STheoraStream into a
// list of pages, each a string of raw bytes, and OtherStream makes the same kind of list for a
// stream that is not Theora. Multiplex or Concatenate joins the pages into one string, which
// WriteBytes puts on disk. Streams that go into one file need different serial numbers, because a
// reader tells their pages apart by nothing else.
struct STheoraColor
{
    uint8_t y, cb, cr;

    // Y lands in bits 16 to 23, Cb in 8 to 15 and Cr in 0 to 7: {16, 128, 128} gives 0x108080.
    uint32_t Packed() const { return (uint32_t(y) << 16) | (uint32_t(cb) << 8) | uint32_t(cr); }
};

// The picture rectangle has to lie within the frame; otherwise th_encode_alloc refuses the
// settings and EncodeTheora returns no pages.
struct STheoraStream
{
    int serial = 1;
    int frameWidth = 32, frameHeight = 32; // multiples of 16
    int picX = 0, picY = 0, picWidth = 32, picHeight = 32;
    int fpsNumerator = 10, fpsDenominator = 1;
    std::vector<STheoraColor> frames;
    STheoraColor outside{16, 128, 128}; // the frame around the picture
};

using OggPages = std::vector<std::string>;

// Header and body are separate buffers that belong to libogg and are reused, so both are copied
// before the stream is touched again.
inline std::string PageBytes(const ogg_page& page)
{
    return std::string(reinterpret_cast<const char*>(page.header), size_t(page.header_len)) +
           std::string(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

// The stream's pages in order: the first header alone on the first page.
// `headerPages`: how many of them carry the headers.
inline OggPages EncodeTheora(const STheoraStream& movie, size_t* headerPages = nullptr)
{
    th_info info;
    th_info_init(&info);
    info.frame_width = ogg_uint32_t(movie.frameWidth);
    info.frame_height = ogg_uint32_t(movie.frameHeight);
    info.pic_x = ogg_uint32_t(movie.picX);
    info.pic_y = ogg_uint32_t(movie.picY);
    info.pic_width = ogg_uint32_t(movie.picWidth);
    info.pic_height = ogg_uint32_t(movie.picHeight);
    info.fps_numerator = ogg_uint32_t(movie.fpsNumerator);
    info.fps_denominator = ogg_uint32_t(movie.fpsDenominator);
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.target_bitrate = 0;
    info.quality = 63;
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    OggPages pages;
    if (!encoder)
        return pages;
    // An interval of 1 makes each frame a keyframe, which decodes without the frames before it.
    ogg_uint32_t keyframeEvery = 1;
    th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &keyframeEvery, sizeof keyframeEvery);

    ogg_stream_state stream;
    ogg_stream_init(&stream, movie.serial);
    ogg_page page;
    ogg_packet packet;
    auto flush = [&]
    {
        // A flush forces out a page even when little data is waiting, where ogg_stream_pageout
        // would hold packets back to fill it.
        while (ogg_stream_flush(&stream, &page) > 0)
            pages.push_back(PageBytes(page));
    };
    th_comment comment;
    th_comment_init(&comment);
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0)
    {
        ogg_stream_packetin(&stream, &packet);
        if (first)
            flush();
        first = false;
    }
    // Ends the page holding the remaining headers, so that the first frame starts on a new one and
    // the header page count is exact.
    flush();
    th_comment_clear(&comment);
    if (headerPages)
        *headerPages = pages.size();

    // With 4:2:0 sampling the chroma planes have half the size each way: a 32x32 frame has 16x16
    // of Cb and of Cr.
    const int cw = movie.frameWidth / 2, ch = movie.frameHeight / 2;
    std::vector<unsigned char> luma(size_t(movie.frameWidth * movie.frameHeight));
    std::vector<unsigned char> cb(size_t(cw * ch)), cr(size_t(cw * ch));
    auto inside = [&movie](int x, int y)
    {
        return x >= movie.picX && x < movie.picX + movie.picWidth && y >= movie.picY &&
               y < movie.picY + movie.picHeight;
    };
    for (size_t i = 0; i < movie.frames.size(); ++i)
    {
        const STheoraColor& c = movie.frames[i];
        for (int y = 0; y < movie.frameHeight; ++y)
            for (int x = 0; x < movie.frameWidth; ++x)
                luma[size_t(y * movie.frameWidth + x)] = inside(x, y) ? c.y : movie.outside.y;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
            {
                // A chroma sample covers four luma pixels and is judged by the top left one. With
                // picX = 3, chroma column 1 tests luma x = 2 and gets the outside colour; even
                // offsets keep both edges aligned.
                const bool in = inside(2 * x, 2 * y);
                cb[size_t(y * cw + x)] = in ? c.cb : movie.outside.cb;
                cr[size_t(y * cw + x)] = in ? c.cr : movie.outside.cr;
            }
        th_ycbcr_buffer planes;
        planes[0] = {movie.frameWidth, movie.frameHeight, movie.frameWidth, luma.data()};
        planes[1] = {cw, ch, cw, cb.data()};
        planes[2] = {cw, ch, cw, cr.data()};
        th_encode_ycbcr_in(encoder, planes);
        // Makes the encoder set the end-of-stream mark on the final packet: for three frames the
        // values are 0, 0, 1.
        const int last = i + 1 == movie.frames.size() ? 1 : 0;
        while (th_encode_packetout(encoder, last, &packet) > 0)
            ogg_stream_packetin(&stream, &packet);
        flush();
    }
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    return pages;
}

// A stream of another kind: a first page that is no Theora header, then data.
inline OggPages OtherStream(int serial, int dataPages = 3)
{
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    OggPages pages;
    ogg_page page;
    // The bound is inclusive because packet 0 is the header: dataPages = 3 gives four pages, the
    // last with the end mark. With 0, one page is both first and last.
    for (int i = 0; i <= dataPages; ++i)
    {
        std::string text = i == 0 ? "\x01vorbis-like header of another codec" : "some sound data";
        ogg_packet packet{};
        packet.packet = reinterpret_cast<unsigned char*>(&text[0]);
        packet.bytes = long(text.size());
        packet.b_o_s = i == 0;
        packet.e_o_s = i == dataPages;
        packet.granulepos = i;
        packet.packetno = i;
        // libogg copies the packet's bytes here, so text may go out of scope afterwards.
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_flush(&stream, &page) > 0)
            pages.push_back(PageBytes(page));
    }
    ogg_stream_clear(&stream);
    return pages;
}

// The streams as one file: every first page, then the others taken in turn.
inline std::string Multiplex(const std::vector<OggPages>& streams)
{
    std::string out;
    // Ogg wants the first pages of all streams together, ahead of any other page.
    for (const OggPages& s : streams)
        if (!s.empty())
            out += s[0];
    // Streams of three pages (A) and two (B) come out as A0 B0 A1 B1 A2; the round that adds
    // nothing ends the loop.
    for (size_t i = 1;; ++i)
    {
        bool any = false;
        for (const OggPages& s : streams)
            if (i < s.size())
            {
                out += s[i];
                any = true;
            }
        if (!any)
            break;
    }
    return out;
}

// Keeps the pages in the order given, so it suits a single stream or a list the caller has already
// arranged.
inline std::string Concatenate(const OggPages& pages)
{
    std::string out;
    for (const std::string& p : pages)
        out += p;
    return out;
}

inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace testing_support
