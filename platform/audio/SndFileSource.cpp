/*
 * Opens a sound file through libsndfile and hands out its frames as interleaved 16-bit samples.
 * Opening checks the path, the signature and the decoded header in turn, and an object is made
 * only after these pass, so the reading methods rely on an open handle. Reading and seeking share
 * one frame position, which follows what the library reports, not what was asked.
 */
#include "platform/audio/SndFileSource.h"

#include "platform/audio/SoundFileCheck.h"
#include "platform/os/Path.h"

#include <climits>
#include <sndfile.h>

namespace platform::audio
{
namespace
{

bool MatchesFormat(int sfFormat, FileFormat wanted)
{
    const int major = sfFormat & SF_FORMAT_TYPEMASK;
    const int sub = sfFormat & SF_FORMAT_SUBMASK;
    switch (wanted)
    {
    case FileFormat::AutoDetect:
        return true;
    case FileFormat::Wav:
        // WAVEX and RF64 are WAV variants that libsndfile reports as major types of their own.
        return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
    case FileFormat::OggVorbis:
        // Ogg can carry other codecs, so the subtype has to match too.
        return major == SF_FORMAT_OGG && sub == SF_FORMAT_VORBIS;
    case FileFormat::Flac:
        return major == SF_FORMAT_FLAC;
    case FileFormat::Mp3:
        return major == SF_FORMAT_MPEG;
    }
    return false;
}

} // namespace

SampleSourcePtr SndFileSource::Open(const std::string& path, FileFormat format)
{
    const std::string resolved = platform::os::ResolvePath(path);
    if (!platform::os::FileExists(resolved))
        return nullptr;
    if (!CheckSoundFile(resolved))
        return nullptr;
    SF_INFO info{};
    SNDFILE* file = sf_open(resolved.c_str(), SFM_READ, &info);
    if (!file)
        return nullptr;
    // SF_COUNT_MAX: the decoder could not find the end (an Ogg cut short).
    if (info.channels <= 0 || info.channels > kMaxChannels || info.samplerate <= 0 ||
        info.samplerate > kMaxSampleRate || info.frames < 0 || info.frames == SF_COUNT_MAX ||
        !MatchesFormat(info.format, format))
    {
        // No object owns the handle yet, so it is closed by hand.
        sf_close(file);
        return nullptr;
    }
    std::shared_ptr<SndFileSource> source(new SndFileSource());
    source->m_file = file;
    source->m_channels = info.channels;
    source->m_sampleRate = info.samplerate;
    // Lengths are int here, so a longer sound reports INT_MAX frames, about 13.5 hours at 44.1
    // kHz.
    source->m_length = info.frames > INT_MAX ? INT_MAX : static_cast<int>(info.frames);
    source->m_seekable = info.seekable != 0;
    return source;
}

SndFileSource::~SndFileSource()
{
    if (m_file)
        sf_close(static_cast<SNDFILE*>(m_file));
}

int SndFileSource::Read(int frameCount, int16_t* buffer)
{
    if (frameCount <= 0)
        return 0;
    // Counts are in frames: 100 stereo frames fill 200 entries of the buffer.
    const sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(m_file), buffer, frameCount);
    if (got <= 0)
        return 0;
    m_position += static_cast<int>(got);
    return static_cast<int>(got);
}

void SndFileSource::Reset()
{
    SetPosition(0);
}

void SndFileSource::SetPosition(int frame)
{
    if (frame < 0)
        frame = 0;
    if (frame > m_length)
        frame = m_length;
    // A failed seek returns -1 and leaves the old position standing.
    const sf_count_t at = sf_seek(static_cast<SNDFILE*>(m_file), frame, SEEK_SET);
    if (at >= 0)
        m_position = static_cast<int>(at);
}

SampleSourcePtr OpenSampleSource(const std::string& file, FileFormat format)
{
    return SndFileSource::Open(file, format);
}

} // namespace platform::audio
