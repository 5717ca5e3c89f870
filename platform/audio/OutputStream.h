// One sound opened on a device, either decoded into memory or streamed from
// its source. Positions and lengths are in frames of the source's own rate.
#pragma once

#include <memory>

namespace platform::audio
{

class OutputStream
{
public:
    virtual ~OutputStream() = default;

    // Starts or continues playback from the current position.
    virtual void Play() = 0;
    // Stops playback and keeps the position, so Play continues from there.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    // Back to the first frame; a playing stream goes on playing from there.
    virtual void Reset() = 0;

    // Repeat: the stream starts again from the first frame at its end.
    virtual void SetRepeat(bool repeat) = 0;
    virtual bool GetRepeat() const = 0;
    // 0 (silent) to 1 (full); other values are clamped.
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() const = 0;
    // -1 (left) to 1 (right), 0 centred; other values are clamped.
    virtual void SetPan(float pan) = 0;
    virtual float GetPan() const = 0;

    virtual bool IsSeekable() const = 0;
    virtual int GetLength() const = 0;
    // Outside 0..length is clamped; a stream that cannot seek ignores it.
    virtual void SetPosition(int frame) = 0;
    virtual int GetPosition() const = 0;
};

using OutputStreamPtr = std::shared_ptr<OutputStream>;

} // namespace platform::audio
