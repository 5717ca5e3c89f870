/*
 * Shows a real message box, which runs as a process of its own, and ends it with a close request.
 * Show blocks the test's thread, so a second thread watches /proc until the box process appears
 * and then raises the request. Afterwards no box process may be left, and the request must still
 * be there to take.
 */
#include "platform/os/MessageBoxProcess.h"

#include "platform/os/CloseRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

using platform::os::CloseRequest;
using platform::os::MessageBoxProcess;

namespace
{

// The box processes this process has running now.
int BoxProcesses()
{
    int n = 0;
    DIR* proc = opendir("/proc");
    // A null proc gives a null entry, so the loop does not run and the count is 0.
    while (dirent* e = proc ? readdir(proc) : nullptr)
    {
        std::ifstream in(std::string("/proc/") + e->d_name + "/cmdline");
        std::stringstream cmdline;
        cmdline << in.rdbuf();
        const std::string text = cmdline.str();
        // The argument marks a box process, and this process's id in the command line ties it to
        // this test, leaving out boxes of other runs. Entries of /proc that are no process have no
        // cmdline, so their text is empty and does not count.
        n += text.find(MessageBoxProcess::ARGUMENT) != std::string::npos &&
             text.find(std::to_string(getpid())) != std::string::npos;
    }
    if (proc)
        closedir(proc);
    return n;
}

} // namespace

// A box waits for a click; a close request that comes meanwhile ends it at
// once, and no box process is left.
TEST(MessageBoxProcessTest, ACloseRequestEndsTheBox)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display to show the box on";
    (void)CloseRequest::Take();
    bool sawBox = false;
    std::thread closer(
        [&sawBox]
        {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // After 20 seconds without a box the thread goes on and raises the request anyway;
            // sawBox then stays false and fails the test.
            while (!sawBox && std::chrono::steady_clock::now() < until)
            {
                sawBox = BoxProcesses() == 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // shown by now
            CloseRequest::Raise();
        });
    const MessageBoxProcess::Outcome outcome =
        MessageBoxProcess::Show("Warning", std::string(300, 'w') + " a long text, wrapped to fit the screen",
                                platform::os::MessageKind::Warning, 0);
    // The join comes before sawBox is read here, as the other thread writes it without a lock.
    closer.join();
    EXPECT_TRUE(sawBox);
    EXPECT_EQ(outcome, MessageBoxProcess::Outcome::Closed);
    EXPECT_EQ(BoxProcesses(), 0);
    EXPECT_TRUE(CloseRequest::Take()) << "the request is left for the loop";
}
