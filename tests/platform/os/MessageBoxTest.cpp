#include "platform/os/MessageBox.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace
{

std::atomic<int> forks{0};

void CountFork()
{
    ++forks;
}

// Sets an environment variable for one scope (unset when `value` is null).
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

} // namespace

// Without any desktop (no X display, no Wayland display) no box can be shown:
// the answer is false at once, and no process is forked to try (a child
// forked from a process of several threads can hang for ever, orphaned).
TEST(MessageBoxTest, WithoutADesktopNoBoxIsTriedAndNothingIsForked)
{
    static const bool registered = pthread_atfork(CountFork, nullptr, nullptr) == 0;
    ASSERT_TRUE(registered);
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    const int before = forks;
    EXPECT_FALSE(platform::os::TryShowMessageBox("Velmora", "no desktop", platform::os::MessageKind::Error));
    EXPECT_EQ(forks - before, 0);
}
