// The frame cost of the program as a player runs it: the real program
// (build/velmora), its own main loop, a game folder of scripts. Where
// bench_scene draws a hidden-object scene through its own loop, this starts
// the program on a game folder whose script builds the same kind of scene
// through the script API (bench/program: a scripted screen, a 1024 x 768
// background, 299 objects of 64 x 64 from 8 pictures in turn, 4 particle
// systems, 4 lines of text) and times the program's presents from inside it
// (bench/support/PresentClock.cpp, loaded with LD_PRELOAD): no line of the
// program is changed or skipped for the measurement.
//
//   BM_Scene/moving:1  the script moves every object each frame
//   BM_Scene/moving:0  nothing moves but the particles
//   BM_FirstFrame      a first start (no profile yet) of the sample game in
//                      data/: the time from starting the program to its
//                      first presented game frame, the median of 5 starts
//
// Counters: "frame_ms" the median steady frame (the time between presents),
// "mean_ms" their mean, "faults/frame" the process's minor page faults per
// steady frame (getrusage), "allocs/frame" its heap allocations per steady
// frame (every library's); "first_ms" the first game frame after the start,
// "first_present_ms" the first present of any kind. The benchmark's time is
// frame_ms (first_ms for BM_FirstFrame).
//
// With --engine=love the same measurements are made of the public Lua engine
// LÖVE (Debian's `love`, or $LOVE) on the same pictures, drawing the same
// scene (bench/reference/love/scene) and, for the first frame, an empty game
// (bench/reference/love/empty). It is the yardstick of
// bench/reference/compare.sh; nothing of the program uses it.
//
// Environment: VELMORA_PROGRAM (default: velmora beside this program's
// folder), VELMORA_BENCH_FRAMES (steady frames measured, 1000) and
// VELMORA_BENCH_WARMUP (frames left out first, 600). The program's sound goes
// to OpenAL Soft's null output (ALSOFT_DRIVERS=null) for both engines, so a
// machine without a sound card shows no message box.
#include "bench/support/SceneFiles.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr int kPictures = 8, kObjects = 299, kFirstFrameStarts = 5;

enum class Engine
{
    Velmora,
    Love,
};

Engine g_engine = Engine::Velmora;
std::string g_program, g_love, g_scratch;

struct Present
{
    int64_t ns;
    long faults;
    long allocations;
};

long EnvNumber(const char* name, long fallback)
{
    const char* v = std::getenv(name);
    const long n = v ? std::strtol(v, nullptr, 10) : 0;
    return n > 0 ? n : fallback;
}

int64_t Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The program of this build, beside the folder of this benchmark.
std::string DefaultProgram()
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("velmora") : (self.parent_path().parent_path() / "velmora").string();
}

// Copies the scene game and makes its pictures and particle files.
bool MakeSceneFolder(const fs::path& folder, bool moving, std::string& error)
{
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    fs::copy(fs::path(VELMORA_SOURCE_DIR) / "bench/program", folder, fs::copy_options::recursive, ec);
    if (ec)
    {
        error = "cannot copy bench/program: " + ec.message();
        return false;
    }
    const std::string pictures = (folder / "data/bench").string();
    fs::create_directories(pictures, ec);
    bool ok = bench_support::WriteScenePicture(pictures + "/background.png", 1024, 768, 0x203040, false) &&
              bench_support::WriteScenePicture(pictures + "/spark.png", 16, 16, 0xC0C0C0, true);
    for (int i = 0; i < kPictures && ok; ++i)
        ok = bench_support::WriteScenePicture(pictures + "/object" + std::to_string(i) + ".png", 64, 64,
                                              0x101010u * uint32_t(i + 4), i % 2 == 0);
    for (int i = 0; i < 4 && ok; ++i)
        ok = bench_support::WriteSceneParticleFile(pictures + "/effect" + std::to_string(i) + ".psi",
                                                   float(i) * 1.5f);
    std::ofstream settings(folder / "data/Scripts/Settings.lua");
    settings << "BENCH_MOVING = " << (moving ? "true" : "false") << "\nBENCH_OBJECTS = " << kObjects
             << "\nBENCH_PICTURES = " << kPictures << "\n";
    ok = ok && bool(settings.flush());
    if (!ok)
        error = "cannot write the scene's files in " + folder.string();
    return ok;
}

// Starts a program in `dir` with a home of its own (a first start: no
// settings, no profiles) and the present clock loaded; reads its presents once
// it has made `presents` of them and ended. False with the reason otherwise.
bool RunMeasured(const std::string& dir, const std::vector<std::string>& command, long presents,
                 std::vector<Present>& out, std::string& error)
{
    const fs::path home = fs::path(g_scratch) / "home";
    const std::string clockFile = (fs::path(g_scratch) / "presents.txt").string();
    const std::string log = (fs::path(g_scratch) / "program.log").string();
    std::error_code ec;
    fs::remove_all(home, ec);
    fs::create_directories(home, ec);
    fs::remove(clockFile, ec);

    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const std::string start = std::to_string(Now());
    const pid_t pid = fork();
    if (pid < 0)
    {
        error = "fork failed";
        return false;
    }
    if (pid == 0)
    {
        const std::string h = home.string();
        setenv("HOME", h.c_str(), 1);
        setenv("XDG_DATA_HOME", (h + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (h + "/config").c_str(), 1);
        setenv("XDG_STATE_HOME", (h + "/state").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("LD_PRELOAD", VELMORA_PRESENT_CLOCK, 1);
        setenv("VELMORA_CLOCK_OUT", clockFile.c_str(), 1);
        setenv("VELMORA_CLOCK_FRAMES", std::to_string(presents).c_str(), 1);
        setenv("VELMORA_CLOCK_START", start.c_str(), 1);
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
        {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        if (chdir(dir.c_str()) == 0)
            execvp(argv[0], argv.data());
        _exit(127);
    }
    // A run that makes no progress for two minutes is ended.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            error = command[0] + " did not reach its presents within 2 minutes (see " + log + ")";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    out.clear();
    std::ifstream in(clockFile);
    Present p{};
    long long ns = 0;
    while (in >> ns >> p.faults >> p.allocations)
    {
        p.ns = ns;
        out.push_back(p);
    }
    if (long(out.size()) < presents)
    {
        std::ifstream text(log);
        std::stringstream tail;
        tail << text.rdbuf();
        std::string last = tail.str();
        if (last.size() > 600)
            last = last.substr(last.size() - 600);
        error = command[0] + " ended after " + std::to_string(out.size()) + " presents: " + last;
        return false;
    }
    return true;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_Scene(benchmark::State& state)
{
    const bool moving = state.range(0) != 0;
    const long frames = EnvNumber("VELMORA_BENCH_FRAMES", 1000),
               warmup = EnvNumber("VELMORA_BENCH_WARMUP", 600);
    const fs::path folder = fs::path(g_scratch) / "scene";
    std::string error;
    if (!MakeSceneFolder(folder, moving, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::string> command{g_program};
    if (g_engine == Engine::Love)
        command = {g_love, std::string(VELMORA_SOURCE_DIR) + "/bench/reference/love/scene", folder.string(),
                   moving ? "moving" : "still"};
    for (auto _ : state)
    {
        std::vector<Present> presents;
        if (!RunMeasured(folder.string(), command, warmup + frames + 1, presents, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        std::vector<double> ms;
        for (size_t i = size_t(warmup) + 1; i < presents.size(); ++i)
            ms.push_back(double(presents[i].ns - presents[i - 1].ns) / 1e6);
        const Present& first = presents[size_t(warmup)];
        const Present& last = presents.back();
        const double n = double(ms.size());
        const double median = Median(ms);
        state.SetIterationTime(median / 1000.0);
        state.counters["frame_ms"] = median;
        state.counters["mean_ms"] = double(last.ns - first.ns) / 1e6 / n;
        state.counters["faults/frame"] = double(last.faults - first.faults) / n;
        state.counters["allocs/frame"] = double(last.allocations - first.allocations) / n;
    }
}
BENCHMARK(BM_Scene)->ArgName("moving")->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

void BM_FirstFrame(benchmark::State& state)
{
    // The program's first present is the black window of its start; the game's
    // first frame is the next one. The empty game's first present is its first frame.
    const bool velmora = g_engine == Engine::Velmora;
    const long presents = velmora ? 2 : 1;
    const std::string dir = velmora ? std::string(VELMORA_SOURCE_DIR) : g_scratch;
    std::vector<std::string> command{g_program};
    if (!velmora)
        command = {g_love, std::string(VELMORA_SOURCE_DIR) + "/bench/reference/love/empty"};
    for (auto _ : state)
    {
        std::vector<double> first, firstPresent;
        for (int i = 0; i < kFirstFrameStarts; ++i)
        {
            std::vector<Present> out;
            std::string error;
            if (!RunMeasured(dir, command, presents, out, error))
            {
                state.SkipWithError(error.c_str());
                return;
            }
            firstPresent.push_back(double(out.front().ns) / 1e6);
            first.push_back(double(out.back().ns) / 1e6);
        }
        state.SetIterationTime(Median(first) / 1000.0);
        state.counters["first_ms"] = Median(first);
        state.counters["first_present_ms"] = Median(firstPresent);
    }
}
BENCHMARK(BM_FirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Our own flag first; the rest are the benchmark library's.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--engine=love")
            g_engine = Engine::Love;
        else if (a == "--engine=velmora")
            g_engine = Engine::Velmora;
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    rest.push_back(nullptr);
    const char* program = std::getenv("VELMORA_PROGRAM");
    g_program = program && *program ? program : DefaultProgram();
    const char* love = std::getenv("LOVE");
    g_love = love && *love ? love : "love";

    char scratch[] = "/tmp/velmora-program-XXXXXX";
    if (!mkdtemp(scratch))
        return 1;
    g_scratch = scratch;
    std::printf("engine: %s\n", g_engine == Engine::Love ? g_love.c_str() : g_program.c_str());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(g_scratch, ignored);
    return 0;
}
