/*
 * Owns an OpenAL device and context and the thread that keeps streamed sounds supplied. One
 * process-wide mutex guards the OpenAL calls, the list of streams and the quit flag; the thread
 * holds it while refilling and gives it up while waiting. Streams hold a shared pointer to the
 * device, so the device is destroyed after them.
 */
#include "platform/audio/openal/OpenAlDevice.h"

#include "platform/audio/openal/OpenAlStream.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>
#include <chrono>

namespace platform::audio
{
namespace
{

// How often the refill thread looks at the queues; the queues hold several
// times this much sound.
constexpr std::chrono::milliseconds kRefillPeriod(10);

bool openedBefore = false;

} // namespace

std::mutex& OpenAlDevice::Lock()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<OpenAlDevice> OpenAlDevice::Open(const std::string& outputName)
{
    std::lock_guard<std::mutex> lock(Lock());
    // Set before the attempt, so a failed opening counts too.
    openedBefore = true;
    ALCdevice* device = alcOpenDevice(outputName.empty() ? nullptr : outputName.c_str());
    if (!device)
        return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context))
    {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    // Sounds are not placed in space: no fading with distance.
    alDistanceModel(AL_NONE);

    std::shared_ptr<OpenAlDevice> result(new OpenAlDevice());
    result->m_device = device;
    result->m_context = context;
    // The thread gets a raw pointer: a shared one would keep the device alive and its destructor
    // would not run. The destructor joins the thread before anything is torn down.
    result->m_thread = std::thread([raw = result.get()] { raw->RefillLoop(); });
    return result;
}

OpenAlDevice::~OpenAlDevice()
{
    {
        std::lock_guard<std::mutex> lock(Lock());
        m_quit = true;
    }
    m_wake.notify_all();
    // Joined without the lock, since the thread needs it to wake up and see m_quit.
    if (m_thread.joinable())
        m_thread.join();

    std::lock_guard<std::mutex> lock(Lock());
    ALCcontext* context = static_cast<ALCcontext*>(m_context);
    // A context must not be current when it is destroyed.
    if (alcGetCurrentContext() == context)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(static_cast<ALCdevice*>(m_device));
}

bool OpenAlDevice::WasOpened()
{
    std::lock_guard<std::mutex> lock(Lock());
    return openedBefore;
}

void OpenAlDevice::MakeCurrent()
{
    ALCcontext* context = static_cast<ALCcontext*>(m_context);
    if (alcGetCurrentContext() != context)
        alcMakeContextCurrent(context);
}

OutputStreamPtr OpenAlDevice::OpenSound(const SampleSourcePtr& source, bool streaming)
{
    if (!source || source->GetSampleRate() <= 0 || source->GetChannelCount() <= 0)
        return nullptr;
    std::shared_ptr<OpenAlStream> stream(new OpenAlStream(shared_from_this(), source, streaming));
    // On failure the stream's destructor takes the lock again, which works because Init has
    // released it by then.
    if (!stream->Init())
        return nullptr;
    return stream;
}

void OpenAlDevice::AddStreaming(OpenAlStream* stream)
{
    m_streaming.push_back(stream);
}

void OpenAlDevice::RemoveStreaming(OpenAlStream* stream)
{
    // A stream that was not added is simply not found, as after an Init that failed early.
    m_streaming.erase(std::remove(m_streaming.begin(), m_streaming.end(), stream), m_streaming.end());
}

void OpenAlDevice::RefillLoop()
{
    std::unique_lock<std::mutex> lock(Lock());
    while (!m_quit)
    {
        if (!m_streaming.empty())
        {
            MakeCurrent();
            for (OpenAlStream* stream : m_streaming)
                stream->Refill();
        }
        // Waiting releases the lock, which lets other threads make their calls between two rounds.
        m_wake.wait_for(lock, kRefillPeriod, [this] { return m_quit; });
    }
}

} // namespace platform::audio
