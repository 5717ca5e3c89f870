// A full disk for the test process: while a ScopedFileSizeLimit lives, no
// file can grow past the limit (RLIMIT_FSIZE). A write that would is refused
// with EFBIG instead of ending the process (SIGXFSZ is ignored meanwhile); one
// that crosses the limit writes the bytes below it first, as a disk that fills
// up part way through a write does. Works for every user, root included.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace testsupport
{

class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        active_ = ::getrlimit(RLIMIT_FSIZE, &saved_) == 0;
        if (active_)
        {
            rlimit limited = saved_;
            limited.rlim_cur = bytes;
            active_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
        }
    }
    ~ScopedFileSizeLimit()
    {
        if (active_)
            (void)::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    bool Active() const { return active_; }

private:
    rlimit saved_{};
    bool active_ = false;
    void (*oldHandler_)(int) = SIG_DFL;
};

} // namespace testsupport
