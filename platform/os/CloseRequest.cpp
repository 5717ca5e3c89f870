/*
 * Keeps one process-wide flag that signals, the window check and direct calls set and that Take
 * clears. Requests do not add up: several raised before a Take count as one. Poll reports the flag
 * and, at limited intervals, runs the window check first.
 */
#include "platform/os/CloseRequest.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>

namespace platform::os
{
namespace
{

std::atomic<bool> g_pending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_old[sizeof kSignals / sizeof kSignals[0]];
bool g_caught[sizeof kSignals / sizeof kSignals[0]] = {};

CloseRequest::WindowCheck g_windowCheck = nullptr;
std::chrono::steady_clock::time_point g_lastWindowCheck;

extern "C" void OnCloseSignal(int)
{
    CloseRequest::Raise();
}

} // namespace

void CloseRequest::CatchSignals()
{
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnCloseSignal;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    {
        // Skipping signals already caught keeps a second call from saving our own handler as the
        // old one, which ReleaseSignals would then put back.
        if (g_caught[i])
            continue;
        struct sigaction old;
        if (sigaction(kSignals[i], nullptr, &old) != 0)
            continue;
        if (kSignals[i] == SIGHUP && old.sa_handler == SIG_IGN)
            continue; // started under nohup: the hang-up is not ours to see
        if (sigaction(kSignals[i], &sa, &g_old[i]) == 0)
            g_caught[i] = true;
    }
}

void CloseRequest::ReleaseSignals()
{
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    {
        if (!g_caught[i])
            continue;
        sigaction(kSignals[i], &g_old[i], nullptr);
        g_caught[i] = false;
    }
}

void CloseRequest::Raise() noexcept
{
    g_pending.store(true);
}

bool CloseRequest::Take() noexcept
{
    // Reads and clears in one atomic step, so a request raised at the same moment is either
    // returned now or kept for the next Take.
    return g_pending.exchange(false);
}

bool CloseRequest::Pending() noexcept
{
    return g_pending.load();
}

bool CloseRequest::Poll()
{
    if (g_pending.load())
        return true;
    if (!g_windowCheck)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - g_lastWindowCheck < std::chrono::duration<double>(WINDOW_CHECK_SECONDS))
        return false;
    g_lastWindowCheck = now;
    if (g_windowCheck())
        Raise();
    return g_pending.load();
}

void CloseRequest::SetWindowCheck(WindowCheck check)
{
    g_windowCheck = check;
    // Back to the clock's epoch, so a new check normally runs at the next Poll instead of waiting
    // out the interval of the previous one.
    g_lastWindowCheck = {};
}

} // namespace platform::os
