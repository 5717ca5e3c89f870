/*
 * Checks which files open as a sound source and what the source then reports. Tone files in each
 * format go through a full read, a rewind, a seek and a second opening with the format named. The
 * other tests write files by hand, byte by byte where a header matters, and expect a null source
 * for what is not a usable sound. Each test works in its own scratch folder.
 */
#include "platform/audio/SndFileSource.h"

#include "platform/os/Path.h"
#include "tests/support/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace platform::audio;
using testsupport::ScratchFolder;

namespace
{

struct FormatCase
{
    FileFormat format;
    const char* name;
    int rate;
    int channels;
    // Counted in frames: the MP3 case allows 2400 around 13230, about 54 ms at 44100 Hz.
    int lengthTolerance; // lossy encoders may pad or trim a little
};

class SndFileSourceFormats : public ::testing::TestWithParam<FormatCase>
{
protected:
    ScratchFolder folder;
};

TEST_P(SndFileSourceFormats, DetectsTheFormatAndCountsFramesAtTheFileRate)
{
    const FormatCase& c = GetParam();
    const std::string file = folder.Tone(c.name, c.format, c.rate, c.channels, 0.3f, 440.0f);
    ASSERT_FALSE(file.empty()) << "cannot write " << c.name;
    SampleSourcePtr source = OpenSampleSource(file);
    ASSERT_NE(source, nullptr);
    int channels = 0, rate = 0;
    SampleFormat sampleFormat = SampleFormat::Int16;
    source->GetFormat(channels, rate, sampleFormat);
    EXPECT_EQ(channels, c.channels);
    EXPECT_EQ(rate, c.rate);
    // Frames, not samples: 0.3 s at 48000 Hz is 14400 for mono and stereo alike.
    const int expected = static_cast<int>(0.3f * static_cast<float>(c.rate));
    EXPECT_NEAR(source->GetLength(), expected, c.lengthTolerance);

    // Reading delivers the whole sound; Reset and seeking go back.
    std::vector<int16_t> buffer(1024 * static_cast<size_t>(channels));
    int total = 0;
    // Read returns the frames it delivered, which may be fewer than asked for; 0 marks the end.
    for (int got; (got = source->Read(1024, buffer.data())) > 0;)
        total += got;
    EXPECT_NEAR(total, expected, c.lengthTolerance);
    EXPECT_EQ(source->Read(1024, buffer.data()), 0);
    source->Reset();
    EXPECT_EQ(source->GetPosition(), 0);
    EXPECT_GT(source->Read(1024, buffer.data()), 0);
    ASSERT_TRUE(source->IsSeekable());
    // A tenth of a second lies inside the 0.3 s tone, and the position must be exact for the lossy
    // formats too.
    source->SetPosition(c.rate / 10);
    EXPECT_EQ(source->GetPosition(), c.rate / 10);

    // Opening with the format named works; another format is refused.
    EXPECT_NE(OpenSampleSource(file, c.format), nullptr);
    // Any format but the file's own will do: FLAC for a WAV file, WAV for all others.
    const FileFormat other = c.format == FileFormat::Wav ? FileFormat::Flac : FileFormat::Wav;
    EXPECT_EQ(OpenSampleSource(file, other), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, SndFileSourceFormats,
                         ::testing::Values(FormatCase{FileFormat::Wav, "a.wav", 22050, 1, 0},
                                           FormatCase{FileFormat::Wav, "b.wav", 48000, 2, 0},
                                           FormatCase{FileFormat::OggVorbis, "c.ogg", 44100, 2, 0},
                                           FormatCase{FileFormat::OggVorbis, "d.ogg", 22050, 1, 0},
                                           FormatCase{FileFormat::Flac, "e.flac", 48000, 1, 0},
                                           FormatCase{FileFormat::Mp3, "f.mp3", 44100, 2, 2400}));

TEST(SndFileSourceTest, RefusesWhatIsNotASound)
{
    ScratchFolder folder;
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // file is opened as a sound.
    std::ofstream(folder.path + "/notes.txt") << "hello, this is not a sound file at all";
    std::ofstream(folder.path + "/empty.wav");
    EXPECT_EQ(OpenSampleSource(folder.path + "/missing.wav"), nullptr);
    EXPECT_EQ(OpenSampleSource(folder.path + "/notes.txt"), nullptr);
    EXPECT_EQ(OpenSampleSource(folder.path + "/empty.wav"), nullptr);
    EXPECT_EQ(OpenSampleSource(folder.path), nullptr);
}

TEST(SndFileSourceTest, FindsFilesNamedWithBackslashesAndOtherCase)
{
    ScratchFolder folder;
    ASSERT_TRUE(platform::os::CreateDirectories(folder.path + "/Sounds"));
    ASSERT_FALSE(folder.Tone("Sounds/Click.wav", FileFormat::Wav, 8000, 1, 0.1f, 440.0f).empty());
    // The file on disk is Sounds/Click.wav; the separators and the case of both names differ here.
    EXPECT_NE(OpenSampleSource(folder.path + "\\sounds\\click.WAV"), nullptr);
}

void Put16(std::string& s, uint32_t v, bool big = false)
{
    s += big ? char((v >> 8) & 0xFF) : char(v & 0xFF);
    s += big ? char(v & 0xFF) : char((v >> 8) & 0xFF);
}

// Appends the lowest byte first, as RIFF wants, or the highest first for the Sun header: 24
// becomes 18 00 00 00 or 00 00 00 18 in hex.
void Put32(std::string& s, uint32_t v, bool big = false)
{
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * (big ? 3 - i : i))) & 0xFF);
}

// A 16-bit PCM WAV whose header says `channels` and `rate`, with `frames` frames of data.
std::string Wav(uint32_t channels, uint32_t rate, uint32_t frames)
{
    const uint32_t data = channels * 2 * frames;
    std::string s = "RIFF";
    // The RIFF size leaves out the first 8 bytes of the 44-byte header, hence 36. Nine channels
    // with 4 frames have 72 data bytes, so 108 is written.
    Put32(s, 36 + data);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, channels);
    Put32(s, rate);
    Put32(s, rate * channels * 2);
    Put16(s, channels * 2);
    Put16(s, 16);
    s += "data";
    Put32(s, data);
    return s + std::string(data, '\x10');
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SndFileSourceTest, HeadersNoSoundOfTheProgramHasAreRefused)
{
    ScratchFolder folder;
    const std::string ogg = ReadAll(folder.Tone("tone.ogg", FileFormat::OggVorbis, 44100, 1, 1.0f, 440.0f));
    // The cuts below reach to byte 260, and substr throws when it starts past the end of a string.
    ASSERT_GT(ogg.size(), 4000u);
    // A Sun audio file: a format the decoder reads, but none of the program's.
    std::string au = ".snd";
    // Data offset, data size in bytes, encoding (16-bit PCM), rate and channels. With the four
    // letters before them they fill the 24 bytes the offset names.
    for (uint32_t v : {24u, 800u, 3u, 8000u, 1u})
        Put32(au, v, true);
    au += std::string(800, '\x01');
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The damaged Ogg keeps its size: 60 good bytes, 200 overwritten ones, then the original from
    // byte 260 on.
    const Case cases[] = {
        {"397 channels at a billion frames a second", Wav(397, 1000000000, 4)},
        {"nine channels", Wav(9, 44100, 4)},
        {"a rate beyond any sound card", Wav(2, 1000000, 4)},
        {"an Ogg without its last 18 bytes: its length is unknown", ogg.substr(0, ogg.size() - 18)},
        {"an Ogg cut inside its headers", ogg.substr(0, 100)},
        {"an Ogg whose headers are damaged", ogg.substr(0, 60) + std::string(200, '\x55') + ogg.substr(260)},
        {"a format the program does not use", au},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same file, and its extension names no format, so the content has
        // to decide.
        const std::string path = folder.path + "/damaged.snd";
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(OpenSampleSource(path), nullptr);
    }
    // The same headers within bounds are sounds.
    for (const std::string& bytes : {Wav(8, 384000, 4), Wav(1, 8000, 4), ogg})
    {
        // Eight channels and 384000 Hz must still open, while nine channels or 1000000 Hz were
        // refused above; moving a limit across these values breaks one of the two loops.
        const std::string path = folder.path + "/sound.snd";
        std::ofstream(path, std::ios::binary) << bytes;
        EXPECT_NE(OpenSampleSource(path), nullptr) << bytes.substr(0, 4);
    }
}

} // namespace
