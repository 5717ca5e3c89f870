/*
 * Shows a message box by starting the program's own file a second time and waiting for that child.
 * Show packs kind, parent window, title and text into one string, leaves it in a pipe and spawns
 * the child, then polls until the child exits or a close request arrives. In the child,
 * ServeIfAsked reads the string from descriptor 3, unpacks it with Parse, and reports the result
 * through its exit code. Request and Parse must keep the same layout, and both processes must
 * agree on the descriptor and the exit codes.
 */
#include "platform/os/MessageBoxProcess.h"

#include "platform/os/CloseRequest.h"
#include "platform/os/X11MessageBox.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::os
{
namespace
{

constexpr int kTextDescriptor = 3;
// 20 ms, the pause between two looks at the child and at the close request.
constexpr long kWaitStepNanoseconds = 20 * 1000 * 1000;
// Exit codes of a box process.
constexpr int kDismissed = 0;
constexpr int kCannotShow = 3;

// The first `limit` bytes, not cut inside a character.
std::string Cut(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t cut = limit;
    // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut moves back to where a
    // character starts. With a limit of 512 and a three-byte character at 510 to 512, bytes 512
    // and 511 are passed over and the cut falls at 510.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

// "kind parent\n", the title, a zero byte, the text.
std::string Request(const std::string& title, const std::string& text, MessageKind kind, unsigned long parent)
{
    std::string request = std::to_string(int(kind)) + " " + std::to_string(parent) + "\n";
    // Whatever follows a zero byte is dropped, because Parse takes the first one after the newline
    // as the end of the title.
    request += Cut(title.substr(0, title.find('\0')), MessageBoxProcess::MAX_TITLE);
    request += '\0';
    request += Cut(text.substr(0, text.find('\0')), MessageBoxProcess::MAX_TEXT);
    return request;
}

bool Parse(const std::string& request, std::string& title, std::string& text, MessageKind& kind,
           unsigned long& parent)
{
    const size_t eol = request.find('\n');
    const size_t zero = request.find('\0', eol == std::string::npos ? 0 : eol);
    if (eol == std::string::npos || zero == std::string::npos)
        return false;
    char* end = nullptr;
    // strtol stops at the blank, and strtoul goes on from there: "1 4194305" gives kind 1 and
    // parent 4194305.
    const long k = std::strtol(request.c_str(), &end, 10);
    parent = std::strtoul(end, nullptr, 10);
    if (k < int(MessageKind::Information) || k > int(MessageKind::Error))
        return false;
    kind = MessageKind(k);
    title = request.substr(eol + 1, zero - eol - 1);
    text = request.substr(zero + 1);
    return true;
}

void Nap()
{
    timespec step{0, kWaitStepNanoseconds};
    nanosleep(&step, nullptr);
}

} // namespace

MessageBoxProcess::Outcome MessageBoxProcess::Show(const std::string& title, const std::string& text,
                                                   MessageKind kind, unsigned long parent)
{
    // The whole request goes into the pipe before the box process starts
    // (it is far smaller than a pipe holds), so nothing waits on the other.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return Outcome::CannotShow;
    const std::string request = Request(title, text, kind, parent);
    // A request that did not fit would otherwise block here for good, as no reader exists yet. Now
    // it gives a short or failed write, which ends in CannotShow below.
    fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
    const ssize_t written = write(pipeFds[1], request.data(), request.size());
    // The child reads up to end of file, which comes only once no write end is open anywhere.
    close(pipeFds[1]);
    // Above the numbers the box process is given, so its own number 3 is a copy.
    const int readFd = fcntl(pipeFds[0], F_DUPFD_CLOEXEC, 10);
    close(pipeFds[0]);
    if (written != ssize_t(request.size()) || readFd < 0)
    {
        if (readFd >= 0)
            close(readFd);
        return Outcome::CannotShow;
    }

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, readFd, kTextDescriptor);
    // Closes even those descriptors that were opened without close-on-exec; 0 to 3 stay open.
    posix_spawn_file_actions_addclosefrom_np(&files, kTextDescriptor + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // Blocked and ignored signals are inherited across an exec, so both are reset for the child.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // ServeIfAsked compares this id with its parent's, to notice a starter that has already ended.
    const std::string self = std::to_string(getpid());
    char* const argv[] = {const_cast<char*>("velmora-message-box"), const_cast<char*>(ARGUMENT),
                          const_cast<char*>(self.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    close(readFd);
    if (spawned != 0)
        return Outcome::CannotShow;

    for (;;)
    {
        int status = 0;
        // WNOHANG returns 0 while the child runs, which leaves each round free to look for a close
        // request.
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == kDismissed ? Outcome::Dismissed
                                                                          : Outcome::CannotShow;
        if (done < 0 && errno != EINTR)
            return Outcome::CannotShow;
        if (CloseRequest::Poll())
        {
            kill(child, SIGKILL);
            // Collects the killed child so that no zombie stays behind; a signal may interrupt the
            // wait, hence the loop.
            while (waitpid(child, &status, 0) < 0 && errno == EINTR)
            {
            }
            return Outcome::Closed;
        }
        Nap();
    }
}

void MessageBoxProcess::ServeIfAsked(int argc, char** argv)
{
    if (argc < 3 || std::strcmp(argv[1], ARGUMENT) != 0)
        return;
    // Ends with the program that asked, whenever and however that ends; one
    // that ended before this line ran is no longer the parent.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != pid_t(std::strtol(argv[2], nullptr, 10)))
        _exit(kCannotShow);
    std::string request;
    char buffer[4096];
    for (;;)
    {
        // One read may return only part of the request, so the pieces are joined until end of
        // file.
        const ssize_t n = read(kTextDescriptor, buffer, sizeof buffer);
        if (n > 0)
            request.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(kTextDescriptor);
    std::string title, text;
    MessageKind kind = MessageKind::Warning;
    unsigned long parent = 0;
    if (!Parse(request, title, text, kind, parent))
        _exit(kCannotShow);
    const X11MessageBox::Result result = X11MessageBox::Show(title, text, kind, parent);
    _exit(result == X11MessageBox::Result::Dismissed ? kDismissed : kCannotShow);
}

} // namespace platform::os
