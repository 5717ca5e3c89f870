// A clock on a program's presents, loaded into the program measured
// (LD_PRELOAD), so that a whole program is timed as it runs: the game, or any
// other program that presents through SDL_GL_SwapWindow, without a change to
// it. At every present it notes the time, the process's minor page faults
// (getrusage) and its heap allocations so far (HeapCounter.cpp, built into
// this library, replaces malloc and its family and counts each call). When the presents asked for are
// counted, it writes them out and ends the process at once (no teardown is timed or waited for).
//
// Set by the caller:
//   VELMORA_CLOCK_OUT     the file the presents are written to, one line each:
//                         "<ns since VELMORA_CLOCK_START> <minor faults> <allocations>"
//   VELMORA_CLOCK_FRAMES  how many presents to note before the process ends
//   VELMORA_CLOCK_START   the caller's CLOCK_MONOTONIC reading in ns just before
//                         it started the program (0 when unset)
// Without VELMORA_CLOCK_OUT it counts nothing and ends nothing.
#include "bench/support/HeapCounter.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// glibc's own calloc: the list of presents is not counted among the program's allocations.
extern "C" void* __libc_calloc(size_t count, size_t size);

namespace
{

constexpr long kMaxPresents = 1 << 20;

struct Present
{
    int64_t ns;
    long faults;
    long allocations;
};

int64_t Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

long Faults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Clock
{
    const char* out = nullptr;
    long wanted = 0;
    int64_t start = 0;
    Present* presents = nullptr;
    long count = 0;

    Clock()
    {
        out = std::getenv("VELMORA_CLOCK_OUT");
        if (!out || !*out)
        {
            out = nullptr;
            return;
        }
        const char* frames = std::getenv("VELMORA_CLOCK_FRAMES");
        wanted = frames ? std::strtol(frames, nullptr, 10) : 0;
        if (wanted <= 0 || wanted > kMaxPresents)
            wanted = 1000;
        const char* started = std::getenv("VELMORA_CLOCK_START");
        start = started ? std::strtoll(started, nullptr, 10) : 0;
        // Taken whole now and touched, so that noting a present costs no allocation or page fault.
        presents = static_cast<Present*>(__libc_calloc(size_t(wanted), sizeof(Present)));
        if (!presents)
            out = nullptr;
    }

    void Note()
    {
        if (!out)
            return;
        presents[count++] = Present{Now() - start, Faults(), bench_support::HeapAllocationCount()};
        if (count < wanted)
            return;
        if (std::FILE* f = std::fopen(out, "w"))
        {
            for (long i = 0; i < count; ++i)
                std::fprintf(f, "%lld %ld %ld\n", static_cast<long long>(presents[i].ns), presents[i].faults,
                             presents[i].allocations);
            std::fclose(f);
        }
        _exit(0);
    }
};

Clock& TheClock()
{
    static Clock clock;
    return clock;
}

// Made before the program's main runs.
const bool g_started = (TheClock(), true);

} // namespace

extern "C"
{

    // The SDL window type stays opaque here.
    void SDL_GL_SwapWindow(void* window)
    {
        using Swap = void (*)(void*);
        static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
        if (real)
            real(window);
        TheClock().Note();
    }

} // extern "C"
