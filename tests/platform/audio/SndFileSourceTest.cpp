#include "platform/audio/SndFileSource.h"

#include "platform/os/Path.h"
#include "support/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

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
    const int expected = static_cast<int>(0.3f * static_cast<float>(c.rate));
    EXPECT_NEAR(source->GetLength(), expected, c.lengthTolerance);

    // Reading delivers the whole sound; Reset and seeking go back.
    std::vector<int16_t> buffer(1024 * static_cast<size_t>(channels));
    int total = 0;
    for (int got; (got = source->Read(1024, buffer.data())) > 0;)
        total += got;
    EXPECT_NEAR(total, expected, c.lengthTolerance);
    EXPECT_EQ(source->Read(1024, buffer.data()), 0);
    source->Reset();
    EXPECT_EQ(source->GetPosition(), 0);
    EXPECT_GT(source->Read(1024, buffer.data()), 0);
    ASSERT_TRUE(source->IsSeekable());
    source->SetPosition(c.rate / 10);
    EXPECT_EQ(source->GetPosition(), c.rate / 10);

    // Opening with the format named works; another format is refused.
    EXPECT_NE(OpenSampleSource(file, c.format), nullptr);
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
    EXPECT_NE(OpenSampleSource(folder.path + "\\sounds\\click.WAV"), nullptr);
}

} // namespace
