// An output stream for unit tests: records what it was told and lets the test
// move its position or end it, with no device behind it.
#pragma once

#include "platform/audio/OutputStream.h"

#include <algorithm>
#include <memory>

namespace testsupport
{

class FakeAudioStream : public platform::audio::OutputStream
{
public:
    explicit FakeAudioStream(int length = 44100) : length(length) {}

    void Play() override
    {
        playing = true;
        ++playCalls;
    }
    void Stop() override
    {
        playing = false;
        ++stopCalls;
    }
    bool IsPlaying() const override { return playing; }
    void Reset() override
    {
        position = 0;
        ++resetCalls;
    }
    void SetRepeat(bool r) override { repeat = r; }
    bool GetRepeat() const override { return repeat; }
    void SetVolume(float v) override { volume = v; }
    float GetVolume() const override { return volume; }
    void SetPan(float p) override { pan = p; }
    float GetPan() const override { return pan; }
    bool IsSeekable() const override { return true; }
    int GetLength() const override { return length; }
    void SetPosition(int frame) override { position = std::clamp(frame, 0, length); }
    int GetPosition() const override { return position; }

    // The stream plays to its end by itself.
    void End()
    {
        playing = false;
        position = 0;
    }

    int length;
    int position = 0;
    bool playing = false;
    bool repeat = false;
    float volume = -1.0f; // never set
    float pan = 0.0f;
    int playCalls = 0;
    int stopCalls = 0;
    int resetCalls = 0;
};

inline std::shared_ptr<FakeAudioStream> MakeFakeStream(int length = 44100)
{
    return std::make_shared<FakeAudioStream>(length);
}

} // namespace testsupport
