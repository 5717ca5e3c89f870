#include "platform/audio/SoundFileCheck.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace platform::audio
{
namespace
{

// Vorbis headers are small, but the comment header may carry pictures.
constexpr long kMaxHeaderBytes = 16L << 20;
constexpr size_t kChunk = 4096;

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// The libogg and libvorbis state of one check, cleared on every path.
class VorbisHeaders
{
public:
    VorbisHeaders()
    {
        ogg_sync_init(&sync);
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~VorbisHeaders()
    {
        if (streamStarted)
            ogg_stream_clear(&stream);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        ogg_sync_clear(&sync);
    }
    VorbisHeaders(const VorbisHeaders&) = delete;
    VorbisHeaders& operator=(const VorbisHeaders&) = delete;

    bool Check(FILE* file)
    {
        int headers = 0;
        long read = 0;
        while (headers < 3)
        {
            ogg_page page;
            const int got = ogg_sync_pageout(&sync, &page);
            if (got < 0)
                continue; // bytes skipped to the next page: libogg resynchronises
            if (got == 0)
            {
                if (read >= kMaxHeaderBytes)
                    return false; // no complete Vorbis headers in the first kMaxHeaderBytes
                char* buffer = ogg_sync_buffer(&sync, long(kChunk));
                const size_t n = buffer ? std::fread(buffer, 1, kChunk, file) : 0;
                if (n == 0)
                    return false; // the file ends inside its Vorbis headers
                ogg_sync_wrote(&sync, long(n));
                read += long(n);
                continue;
            }
            if (!streamStarted)
            {
                ogg_stream_init(&stream, ogg_page_serialno(&page));
                streamStarted = true;
            }
            if (ogg_page_serialno(&page) != stream.serialno)
                continue; // another logical stream beside the sound
            if (ogg_stream_pagein(&stream, &page) != 0)
                return false; // a damaged page in the headers
            ogg_packet packet;
            int out;
            while (headers < 3 && (out = ogg_stream_packetout(&stream, &packet)) != 0)
            {
                if (out < 0 || vorbis_synthesis_headerin(&info, &comment, &packet) != 0)
                    return false; // a header packet damaged, or not Vorbis
                ++headers;
            }
        }
        return true;
    }

private:
    ogg_sync_state sync;
    ogg_stream_state stream;
    bool streamStarted = false;
    vorbis_info info;
    vorbis_comment comment;
};

bool IsMpegFrame(const unsigned char* p)
{
    // Frame sync, a layer that is not reserved, a bit rate and sample rate that are not.
    return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && (p[1] & 0x06) != 0 && (p[2] & 0xF0) != 0xF0 &&
           (p[2] & 0x0C) != 0x0C;
}

} // namespace

bool CheckSoundFile(const std::string& path)
{
    File file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    unsigned char head[12] = {};
    const size_t n = std::fread(head, 1, sizeof head, file.get());
    const auto is = [&](size_t at, const char* text)
    { return n >= at + std::strlen(text) && std::memcmp(head + at, text, std::strlen(text)) == 0; };
    if ((is(0, "RIFF") || is(0, "RIFX") || is(0, "RF64")) && is(8, "WAVE"))
        return true;
    if (is(0, "fLaC") || is(0, "ID3") || (n >= 3 && IsMpegFrame(head)))
        return true;
    if (is(0, "OggS"))
    {
        std::rewind(file.get());
        VorbisHeaders headers;
        return headers.Check(file.get());
    }
    return false; // not a WAV, Ogg Vorbis, FLAC or MP3 file
}

} // namespace platform::audio
