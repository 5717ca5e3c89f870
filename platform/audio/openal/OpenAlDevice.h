// The sound output through OpenAL Soft. One context per device; a thread of
// the device refills the buffer queues of its streamed sounds, so a long frame
// of the program never starves them.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::audio
{

class OpenAlStream;

class OpenAlDevice : public AudioDevice, public std::enable_shared_from_this<OpenAlDevice>
{
public:
    // `outputName` empty: the default output. Null when no output opens.
    static std::shared_ptr<OpenAlDevice> Open(const std::string& outputName);
    ~OpenAlDevice() override;

    const char* GetName() const override { return "openal"; }
    OutputStreamPtr OpenSound(const SampleSourcePtr& source, bool streaming) override;

    // Every OpenAL call of the process is made under this lock, with the
    // calling device's context made current first (MakeCurrent).
    static std::mutex& Lock();
    // Whether this process has opened an OpenAL output before: OpenAL reads
    // its settings at the first opening only.
    static bool WasOpened();
    void MakeCurrent();

    // Streams that the refill thread serves; called with Lock() held.
    void AddStreaming(OpenAlStream* stream);
    void RemoveStreaming(OpenAlStream* stream);

    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

private:
    OpenAlDevice() = default;
    void RefillLoop();

    void* m_device = nullptr;  // ALCdevice*
    void* m_context = nullptr; // ALCcontext*
    std::vector<OpenAlStream*> m_streaming;
    std::thread m_thread;
    std::condition_variable m_wake;
    bool m_quit = false;
};

} // namespace platform::audio
