/*
 * Runs a game on SDL and OpenGL behind the HGE interface. hgeCreate hands out one shared,
 * reference-counted object; the game sets its states and callbacks on it, then System_Initiate
 * opens the window and context, and System_Start loops until a close request or the frame function
 * ends it. Each pass of the loop pumps events into input_ and, when a frame is due, calls the
 * frame and render functions, whose drawing goes through Gfx_BeginScene and Gfx_EndScene to
 * renderer_. States set before the start are stored and take effect in System_Initiate. Textures
 * live in textures_, which renderer_ shares, and GL work on them is kept to the thread that
 * initiated the platform.
 */
#include "platform/hge/HgePlatform.h"

#include "platform/gfx/ImageDecoder.h"
#include "platform/hge/SdlClock.h"
#include "platform/hge/SdlEventSource.h"
#include "platform/hge/VideoDrivers.h"
#include "platform/os/CloseRequest.h"
#include "platform/os/OpenUrl.h"
#include "platform/os/Path.h"
#include "platform/os/Utf8.h"

#include <SDL.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <mutex>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <vector>

namespace platform::hge
{
namespace
{

// Guards g_instance and g_override, and is held while hgeCreate or Release changes the reference
// count.
std::mutex g_instanceMutex;
// The shared object: null until the first hgeCreate, and again after the last Release.
HgePlatform* g_instance = nullptr;
// When set, hgeCreate returns this one in place of g_instance and adds no reference to it.
HGE* g_override = nullptr;

// The platform whose window the close-request check looks at.
HgePlatform* g_windowOwner = nullptr;

// The window handle is kept untyped, so each SDL call on it goes through this cast.
SDL_Window* Window(void* w)
{
    return static_cast<SDL_Window*>(w);
}

// What a failed decode reports in place of the device's result codes: "invalid data".
constexpr int kInvalidDataCode = -2005529767;

} // namespace

// Opens nothing yet: the object just gets a clock and an event source of its own, which SetClock
// and SetEventSource can replace and later fall back to. The window waits for System_Initiate.
HgePlatform::HgePlatform() : renderer_(textures_)
{
    ownClock_ = std::make_unique<SdlClock>();
    ownEvents_ = std::make_unique<SdlEventSource>();
    clock_ = ownClock_.get();
    events_ = ownEvents_.get();
}

HgePlatform::~HgePlatform()
{
    // A start that failed after the window was asked for has already called System_Shutdown
    // itself, so there is something to undo here just when the start succeeded.
    if (initiated_)
        System_Shutdown();
}

void HgePlatform::SetClock(Clock* clock)
{
    // Null brings back the platform's own clock. Both time marks are read anew because two clocks
    // may count from different zeros, and a difference across them would give a meaningless frame
    // time.
    clock_ = clock ? clock : ownClock_.get();
    t0_ = t0fps_ = clock_->NowMs();
}

void HgePlatform::SetEventSource(EventSource* events)
{
    events_ = events ? events : ownEvents_.get();
}

void HgePlatform::Release()
{
    // The lock covers the count and the clearing of g_instance together; otherwise hgeCreate on
    // another thread could hand out the object just as it is being deleted. The destructor also
    // runs under it, and the mutex is not recursive, so nothing reached from the destructor may
    // call hgeCreate or Release.
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (--refCount_ > 0)
        return;
    if (g_instance == this)
        g_instance = nullptr;
    delete this;
}

namespace
{
// Each thread's last error: a picture that fails to load on the preloader's
// worker neither overwrites nor reads the text of one failing on the main thread.
thread_local char t_error[256] = {};
} // namespace

void HgePlatform::PostError(const std::string& text)
{
    // Longer texts are cut to 255 characters. The text goes through "%s" here and in the log call,
    // so a percent sign in a file name is not read as a format.
    std::snprintf(t_error, sizeof t_error, "%s", text.c_str());
    System_Log("%s", text.c_str());
}

// The pointer leads into the calling thread's own buffer: an empty string before that thread's
// first error, and overwritten by its next one. Copy the text to keep it.
const char* HgePlatform::System_GetErrorMessage()
{
    return t_error;
}

void HgePlatform::System_Log(const char* format, ...)
{
    char buffer[4096];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a message at 4095 characters and still ends it with a zero.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    log_.Write(buffer);
}

// The context is made current on the thread that ran System_Initiate, so GL work belongs there.
// False whenever the platform isn't initiated, whatever glThread_ still holds.
bool HgePlatform::OnGlThread() const
{
    return initiated_ && std::this_thread::get_id() == glThread_;
}

// ---------------------------------------------------------------------------------------------- start, stop

void HgePlatform::LogSystemInfo()
{
    System_Log("HGE Started..\n");
    // The version is written in hexadecimal digits, major above the low byte: 0x180 prints as
    // 1.80.
    System_Log("HGE version: %X.%X", HGE_VERSION >> 8, HGE_VERSION & 0xFF);
    const std::time_t now = std::time(nullptr);
    char date[64] = {};
    std::strftime(date, sizeof date, "%d.%m.%Y %H:%M:%S", std::localtime(&now));
    System_Log("Date: %s\n", date);
    System_Log("Application: %s", platform::os::WideToUtf8(title_).c_str());
    struct utsname os;
    if (::uname(&os) == 0)
        System_Log("OS: %s %s %s", os.sysname, os.release, os.machine);
    struct sysinfo mem;
    // The kernel counts memory in units of mem_unit bytes. Widening before the multiplication
    // keeps large sizes from overflowing: 2097152 units of 4096 bytes give 8388608K.
    if (::sysinfo(&mem) == 0)
        System_Log("Memory: %lluK total, %lluK free\n",
                   (unsigned long long)mem.totalram * mem.mem_unit / 1024ULL,
                   (unsigned long long)mem.freeram * mem.mem_unit / 1024ULL);
}

// Without a display the video library would fall back to a driver that draws
// unseen, and the game would run on with no window: unless a driver is named
// (SDL_VIDEODRIVER), only those that show a window are tried.
bool HgePlatform::StartVideo()
{
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool chosen = named && *named;
    bool started = false;
    if (chosen)
    {
        started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
    }
    else
    {
        std::vector<std::string> available;
        // SDL reports a failure as a negative count, which as a size_t would ask for an enormous
        // reservation.
        available.reserve(size_t(std::max(SDL_GetNumVideoDrivers(), 0)));
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
            available.emplace_back(SDL_GetVideoDriver(i));
        const std::string visible =
            VisibleVideoDrivers(available, std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR"));
        if (!visible.empty())
        {
            // The hint matters just while SDL picks its driver. Were it left set after a failed
            // start, the next call would take it for a driver named by the user and skip the
            // search above.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, visible.c_str());
            started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        }
        else
        {
            // Stored as SDL's own error, so that the message below reads it with SDL_GetError like
            // a failed initialisation.
            SDL_SetError("no video driver that shows a window");
        }
    }
    if (started)
        return true;
    PostError(NoDisplayMessage(std::getenv("DISPLAY"), SDL_GetError()));
    return false;
}

namespace
{

// The GL driver frees the memory it held for a batch of draws once they are
// drawn and takes as much again for the next batch (Mesa's llvmpipe: some
// 40 KiB for each draw with another texture, in 64 KiB blocks, and blocks of
// up to 150 KiB a frame). glibc gives the top of its heap back to the kernel
// once 128 KiB lie free there, and hands out blocks of 128 KiB or more as
// fresh pages of their own until a freed one teaches it otherwise; either way
// the next batch faults its memory in again, page by page. The renderer's
// batches of 64 draws keep that rare, but how rare depends on where the blocks
// fall: measured with 300 textured draws a frame, next to no page faults a
// frame in a 1024 x 768 window but 270-370 in a small one. With up to 64 MiB
// kept free at the top and blocks below 32 MiB (what glibc would learn from
// the largest pictures freed) taken from the heap, steady frames fault in
// none, and the decoding of one picture after another reuses the memory of
// the last. True when glibc took the settings.
bool KeepFreedDriverMemory()
{
    // mallopt answers 1 on success and changes the whole process, so the static makes the settings
    // once and later calls return the remembered result.
    static const bool kept =
        mallopt(M_TRIM_THRESHOLD, 64 << 20) == 1 && mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1;
    return kept;
}

} // namespace

bool HgePlatform::System_Initiate()
{
    // A second call while running changes nothing and counts as success. Below, whatever fails
    // once a window has been asked for goes through System_Shutdown, which copes with a
    // half-finished start, so the caller can try again.
    if (initiated_)
        return true;
    LogSystemInfo();

    // Must come before SDL starts: it would otherwise install handlers of its own for SIGINT and
    // SIGTERM, which os::CloseRequest catches further down.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Keeps a full-screen window on the screen when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    const bool heapKept = KeepFreedDriverMemory();
    // The video system and the GL library stay loaded once started, until the process
    // ends: unloading the GL driver in the middle of a run loses (leaks) the driver's own memory.
    static bool videoLoaded = false;
    if (!videoLoaded)
    {
        if (!StartVideo())
            return false;
        if (SDL_GL_LoadLibrary(nullptr) != 0)
        {
            PostError(std::string("Can't load OpenGL: ") + SDL_GetError());
            return false;
        }
        // Set once both steps have succeeded, so a failed start is tried again in full by the next
        // call.
        videoLoaded = true;
    }
    // From here ApplyCursor may touch SDL's cursor, and System_Shutdown knows there is text input
    // to stop.
    videoStarted_ = true;
    glThread_ = std::this_thread::get_id();

    // SDL applies these attributes to windows and contexts made afterwards, so they have to
    // precede SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24); // the renderer draws straight into the window
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    // A full-screen start shows the window full screen from the first. On X11
    // it is marked so through the window system before it is shown (and asked
    // for once more after, for a window manager that reads it only then):
    // SDL's own full screen would, once the window is shown, wait a tenth of a
    // second for a change that never comes to a window made at its size.
    // Elsewhere SDL makes it full screen.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool throughWindowSystem = !windowed_ && driver && std::strcmp(driver, "x11") == 0;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (throughWindowSystem)
        flags |= SDL_WINDOW_HIDDEN;
    else if (!windowed_)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const std::string title = platform::os::WideToUtf8(title_);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenWidth_,
                               screenHeight_, flags);
    if (!window_)
    {
        PostError(std::string("Can't create window: ") + SDL_GetError());
        System_Shutdown();
        return false;
    }
    if (throughWindowSystem)
    {
        // Falls back to SDL's full screen if the window system doesn't take the mark.
        // fullScreenBehindSdl_ remembers which way was used, because ApplyWindowed has to leave
        // full screen by the same way.
        fullScreenBehindSdl_ = WindowSystem::SetFullScreenState(window_, true, false);
        if (!fullScreenBehindSdl_)
            SDL_SetWindowFullscreen(Window(window_), SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowWindow(Window(window_));
        if (fullScreenBehindSdl_)
            (void)WindowSystem::SetFullScreenState(window_, true, true);
    }
    glContext_ = SDL_GL_CreateContext(Window(window_));
    if (!glContext_)
    {
        PostError(std::string("Can't create the OpenGL 3.3 context: ") + SDL_GetError());
        System_Shutdown();
        return false;
    }
    SDL_GL_MakeCurrent(Window(window_), static_cast<SDL_GLContext>(glContext_));
    // The interval belongs to the current context, so it can't be set sooner; an HGE_FPS state set
    // before the start takes effect here.
    SDL_GL_SetSwapInterval(fpsSetting_ == HGEFPS_VSYNC ? 1 : 0);

    std::string error;
    if (!renderer_.Init(screenWidth_, screenHeight_, error))
    {
        PostError(error);
        System_Shutdown();
        return false;
    }
    // Where the heap keeps what the driver frees, its batches need only stay
    // below what is kept (512 draws: some 32 MiB): each batch sent costs a
    // handover to the driver's rasteriser threads, and batches of 64 made the
    // scene of 299 textured draws slower by a median of some 15 % (3-40 % in
    // rounds under changing load) with no fewer page faults.
    renderer_.SetDrawsPerFlush(heapKept ? 512 : 64);
    initiated_ = true; // from here on the renderer may be used
    System_Log("GL Renderer: %s", renderer_.RendererName().c_str());
    System_Log("GL Vendor: %s", renderer_.VendorName().c_str());
    System_Log("GL Version: %s", renderer_.VersionText().c_str());
    System_Log("Mode: %d x %d x %s\n", screenWidth_, screenHeight_, windowed_ ? "windowed" : "full screen");
    System_Log("MaxSimultaneousTextures: %d", renderer_.TextureUnits());
    if (renderer_.TextureUnits() < 2)
    {
        PostError("Single pass multitexturing not supported");
        System_Shutdown();
        return false;
    }
    // System_SetState merely stored these while the renderer wasn't ready; now they reach it.
    renderer_.SetTextureFilter(textureFilter_);
    renderer_.SetTextureClamp(textureClamp_);
    renderer_.SetZBuffer(zbuffer_);

    WindowSystem::WatchResizes();
    // Needs both the window, whose real size it reads, and the renderer, which gets the resulting
    // view.
    UpdateFit();
    SDL_StartTextInput();
    // With no mouse focus reported yet, the mouse counts as inside until a MouseLeave event says
    // otherwise.
    windowHasMouse_ = SDL_GetMouseFocus() == Window(window_) || SDL_GetMouseFocus() == nullptr;
    ApplyCursor();

    // A black window until the first frame is drawn.
    renderer_.BeginFrame();
    renderer_.Clear(0xFF000000);
    renderer_.Present();
    SDL_GL_SwapWindow(Window(window_));

    os::CloseRequest::CatchSignals();
    (void)os::CloseRequest::Take(); // one from before the window was there has nobody to ask
    // The window check is a plain function without an object, so the owner is recorded before the
    // check is registered.
    g_windowOwner = this;
    os::CloseRequest::SetWindowCheck(&HgePlatform::TakeWindowCloseRequest);
    windowClosed_ = false;
    time_ = delta_ = 0;
    fps_ = frameCounter_ = 0;
    // Read near the end, so the time spent on starting up doesn't count as part of the first
    // frame.
    t0_ = t0fps_ = clock_->NowMs();
    UpdatePowerStatus();
    System_Log("Init done.\n");
    return true;
}

void HgePlatform::DestroyWindow()
{
    // The context goes before the window it was made for. Both pointers are tested and then
    // cleared, so this works with either one missing and can be called again.
    if (glContext_)
    {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
        glContext_ = nullptr;
    }
    if (window_)
    {
        SDL_DestroyWindow(Window(window_));
        window_ = nullptr;
    }
    fullScreenBehindSdl_ = false;
}

// Undoes a start from whatever point it reached, which is why each part is tested first. The order
// matters: the close check is taken away before the window goes, and the renderer is shut down
// while its context still exists.
void HgePlatform::System_Shutdown()
{
    System_Log("\nFinishing..");
    os::CloseRequest::ReleaseSignals();
    if (g_windowOwner == this)
    {
        // Cleared only by the platform that registered the check, so the shutdown of another
        // object leaves it working.
        os::CloseRequest::SetWindowCheck(nullptr);
        g_windowOwner = nullptr;
    }
    if (glContext_)
        renderer_.Shutdown();
    else
    {
        // Without a context there are no GL objects to delete; the store is emptied and the list
        // of names dropped.
        std::vector<unsigned> names;
        textures_.Clear(names);
    }
    DestroyWindow();
    if (videoStarted_)
    {
        // SDL's video system itself stays loaded, since System_Initiate loads it once per process.
        SDL_StopTextInput();
        videoStarted_ = false;
    }
    initiated_ = false;
    inScene_ = false;
    System_Log("The End.");
}

// ---------------------------------------------------------------------------------------------- the loop

bool HgePlatform::System_Start()
{
    if (!initiated_)
    {
        PostError("System_Start: System_Initiate wasn't called");
        return false;
    }
    if (!frameFunc_)
    {
        PostError("System_Start: No frame function defined");
        return false;
    }

    // A callback may call System_Start again to run a loop inside the loop. The depth tells the
    // end of an inner loop from the end of the outermost one, where the game stops being active.
    ++loopDepth_;
    active_ = true;
    ApplyCursor();

    // Each pass handles waiting events first, then runs at most one frame. A game without focus
    // runs none and sleeps 1 ms a pass, unless it asked not to be suspended.
    for (;;)
    {
        if (!PumpEvents())
            break;

        UpdateMouseOver();

        // closePending_ lets a frame through even without focus after exitFunc_ refused to close,
        // so the game gets to act on the request, for instance to draw a question.
        if (active_ || dontSuspend_ || closePending_)
        {
            // Time since the start of the last frame. Waiting until it reaches 1 ms keeps frame
            // times above zero and holds an unlimited game to about 1000 frames a second.
            double dt = clock_->NowMs() - t0_;
            while (dt < 1.0)
            {
                clock_->SleepMs(1);
                dt = clock_->NowMs() - t0_;
            }

            // With fixedDelta_ 0 this holds at once. With 16 a frame waits for 16 ms plus the
            // pacer's extra; until then the loop sleeps 1 ms at a time while dt is under 13, and
            // polls through the last 3 ms because a sleep can run over.
            if (dt >= double(fixedDelta_ + extraFrameDelay_))
            {
                // A gap over 0.2 s, such as a long load or a suspension, is passed on as one
                // ordinary step so the game doesn't leap ahead: 0.5 s becomes 0.016 with
                // fixedDelta_ 16, or 0.01 without a fixed rate.
                float frameTime = float(dt / 1000.0);
                if (frameTime > 0.2f)
                    frameTime = fixedDelta_ ? float(fixedDelta_) / 1000.0f : 0.01f;
                delta_ = frameTime;
                // Sums the shortened steps, so time_ is game time and falls behind the clock after
                // long gaps.
                time_ += frameTime;

                // Marked before the callbacks run, so the time they take counts towards the next
                // frame.
                t0_ = clock_->NowMs();
                if (t0_ - t0fps_ <= 1000.0)
                    ++frameCounter_;
                else
                {
                    // The frame that finds more than 1000 ms gone publishes the count and starts a
                    // new one without being counted itself. The power status is refreshed on the
                    // same beat.
                    fps_ = frameCounter_;
                    frameCounter_ = 0;
                    t0fps_ = t0_;
                    UpdatePowerStatus();
                }

                // Cleared before the frame function, so one refusal is good for one frame without
                // focus.
                closePending_ = false;
                // A true result ends the loop at once, before anything is rendered.
                if (frameFunc_())
                    break;
                if (renderFunc_)
                    renderFunc_();

                // The pacer gets how long the two callbacks took, in milliseconds since t0_, and
                // its answer lengthens the wait for the next frame.
                if (framePacing_)
                    extraFrameDelay_ = pacer_.Update(float(clock_->NowMs() - t0_), fixedDelta_);

                // Reached only when a frame has run, so input gathered in passes without one is
                // still there for the next frame.
                input_.ClearFrame();
            }
            else if (fixedDelta_ && dt + 3.0 < double(fixedDelta_))
                clock_->SleepMs(1);

            // FocusChange sets this one second ahead when the player returns after Win+Tab; -1
            // means no switch is due. It is compared with game time, so it moves on only as frames
            // run.
            if (switchBackTime_ > 0 && time_ >= switchBackTime_)
            {
                System_ToggleWindowed();
                switchBackTime_ = -1.0f;
            }
        }
        else
            clock_->SleepMs(1);
    }

    // The break after the frame function skips the clearing in the loop, so it is made up for
    // here.
    input_.ClearFrame();
    if (--loopDepth_ == 0)
    {
        active_ = false;
        ApplyCursor();
    }
    return true;
}

bool HgePlatform::PumpEvents()
{
    // Once closed, the platform stays closed until the next System_Initiate, so a loop started in
    // between ends before its first frame.
    if (windowClosed_)
        return false;
    if (os::CloseRequest::Take())
        HandleCloseRequest();
    SystemEvent event;
    // windowClosed_ is tested before each Poll, so events queued behind an accepted close are no
    // longer delivered to the game.
    while (!windowClosed_ && events_->Poll(event))
        HandleEvent(event);
    return !windowClosed_;
}

// Registered with os::CloseRequest as the window's side of the check. It asks the event source in
// use, and answers false while no platform owns a window.
bool HgePlatform::TakeWindowCloseRequest()
{
    return g_windowOwner && g_windowOwner->events_->TakeCloseRequest();
}

// A false result from exitFunc_ refuses the close, and the loop goes on; without the function the
// close is accepted. Accepting hides the window straight away but leaves destroying it to
// System_Shutdown, since the game still has its own cleaning up to do.
void HgePlatform::HandleCloseRequest()
{
    if (exitFunc_ && !exitFunc_())
    {
        closePending_ = true;
        return;
    }
    // Set directly and not through FocusChange, so closing doesn't call focusLostFunc_.
    active_ = false;
    windowClosed_ = true;
    if (window_)
        SDL_HideWindow(Window(window_));
}

// Passes one event on: keys, text and mouse to input_, focus to FocusChange, size to UpdateFit.
// Key combinations meant for the platform are taken out first and never reach input_.
void HgePlatform::HandleEvent(const SystemEvent& e)
{
    switch (e.type)
    {
    case SystemEvent::CloseRequest:
        HandleCloseRequest();
        break;
    case SystemEvent::KeyDown:
        if (e.key == HGEK_LWIN || e.key == HGEK_RWIN)
        {
            // The Windows keys give no key events of their own.
            winKeyHeld_[e.key == HGEK_RWIN] = true;
            break;
        }
        // The Tab is swallowed even if windowedChanging_ refuses the switch. The flag can only be
        // set after the call, because System_ToggleWindowed clears it.
        if (e.key == HGEK_TAB && active_ && !windowed_ && (winKeyHeld_[0] || winKeyHeld_[1]))
        {
            // Win+Tab in full screen: step out to a window. The desktop sees the keys
            // itself, so nothing is sent again; returning to the game switches back.
            if (System_ToggleWindowed())
                switchedByWinTab_ = true;
            break;
        }
        // Alt+F4 takes the same way as the window's close button, so exitFunc_ can refuse it too.
        if (e.key == HGEK_F4 && (e.modifiers & HGEINP_ALT))
        {
            HandleCloseRequest();
            break;
        }
        input_.KeyDown(e.key, e.repeat, e.modifiers);
        break;
    case SystemEvent::KeyUp:
        if (e.key == HGEK_LWIN || e.key == HGEK_RWIN)
        {
            // The comparison serves as the index: 0 for the left key, 1 for the right.
            winKeyHeld_[e.key == HGEK_RWIN] = false;
            break;
        }
        input_.KeyUp(e.key, e.modifiers);
        break;
    case SystemEvent::Text:
        input_.Text(e.codePoint, e.modifiers);
        break;
    case SystemEvent::MouseMove:
    {
        float x, y;
        // Events carry window coordinates; the game thinks in its own screen size, so fit_
        // converts them first.
        fit_.WindowToLogical(e.x, e.y, x, y);
        input_.MouseMove(x, y, e.modifiers);
        break;
    }
    case SystemEvent::MouseDown:
    case SystemEvent::MouseUp:
    {
        float x, y;
        fit_.WindowToLogical(e.x, e.y, x, y);
        // The position is set before the button, so a click with no move before it still lands
        // where it happened.
        input_.SetMousePosition(x, y);
        input_.MouseButton(e.key, e.type == SystemEvent::MouseDown, e.modifiers);
        break;
    }
    case SystemEvent::MouseWheel:
        input_.Wheel(e.wheel, e.modifiers);
        break;
    case SystemEvent::FocusGained:
    case SystemEvent::FocusLost:
        FocusChange(e.type == SystemEvent::FocusGained);
        break;
    case SystemEvent::MouseEnter:
        windowHasMouse_ = true;
        break;
    case SystemEvent::MouseLeave:
        windowHasMouse_ = false;
        break;
    case SystemEvent::Resized:
        UpdateFit();
        break;
    case SystemEvent::None:
        break;
    }
}

void HgePlatform::FocusChange(bool activated)
{
    // Repeated reports of the same state skip the callbacks, but the Win+Tab part below still
    // looks at them.
    if (activated != active_)
    {
        if (!activated)
        {
            // Key releases made while another window has the focus don't arrive here, so keys held
            // now would stay down. That goes for the Windows keys as well, which are tracked apart
            // from input_.
            input_.ReleaseAll();
            winKeyHeld_[0] = winKeyHeld_[1] = false;
        }
        active_ = activated;
        if (activated)
        {
            if (focusGainFunc_)
                focusGainFunc_();
        }
        else if (focusLostFunc_)
            focusLostFunc_();
        // Has to follow the change of active_, since a cursor hidden by the game shows again while
        // it is inactive.
        ApplyCursor();
    }

    // Coming back after Win+Tab took the game out of full screen.
    if (switchedByWinTab_ && windowed_)
    {
        // Returning at time_ 40 sets the switch to 41, giving the window a moment to settle.
        // Losing the focus again with a switch on record minimises the window instead.
        if (activated)
            switchBackTime_ = time_ + 1.0f;
        else if (switchBackTime_ > 0 && window_)
            SDL_MinimizeWindow(Window(window_));
    }
    else
        switchBackTime_ = -1.0f;
}

void HgePlatform::UpdateMouseOver()
{
    // Two conditions, because the window can be larger than the picture: a mouse over the borders
    // beside the picture is in the window but not over the game.
    mouseOver_ = windowHasMouse_ && fit_.InsideLogical(input_.MouseX(), input_.MouseY());
}

// Works out how the game's fixed screen size sits in the window, and gives the result to fit_ for
// the mouse and to the renderer for drawing. The two must change together, or clicks would miss
// what is drawn. Without a window the sizes are all the screen's own.
void HgePlatform::UpdateFit()
{
    int ww = screenWidth_, wh = screenHeight_, dw = screenWidth_, dh = screenHeight_;
    if (window_)
    {
        // These two can differ: on a high-density display a window of 1024 x 768 may have a
        // drawable of 2048 x 1536 pixels. The mouse is measured in the first, the GL view in the
        // second.
        SDL_GetWindowSize(Window(window_), &ww, &wh);
        SDL_GL_GetDrawableSize(Window(window_), &dw, &dh);
        // SDL gives the size it asked for; the window may have another (a full
        // screen without a window manager keeps the size it was made with). Where
        // the window system tells, its size is both the window's and the drawable's.
        int realW = 0, realH = 0;
        if (WindowSystem::RealSize(window_, realW, realH))
        {
            ww = dw = realW;
            wh = dh = realH;
        }
    }
    fit_.Set(screenWidth_, screenHeight_, ww, wh, dw, dh);
    renderer_.SetView(fit_.ViewX(), fit_.ViewY(), fit_.ViewW(), fit_.ViewH(), dw, dh);
}

// Boils SDL's power report down to one number: the charge in percent on battery, HGEPWR_AC while
// charging or charged, and HGEPWR_UNSUPPORTED for the rest, including a machine with no battery or
// a battery of unknown charge.
void HgePlatform::UpdatePowerStatus()
{
    int percent = -1;
    switch (SDL_GetPowerInfo(nullptr, &percent))
    {
    case SDL_POWERSTATE_ON_BATTERY:
        powerStatus_ = percent >= 0 ? percent : HGEPWR_UNSUPPORTED;
        break;
    case SDL_POWERSTATE_CHARGING:
    case SDL_POWERSTATE_CHARGED:
        powerStatus_ = HGEPWR_AC;
        break;
    default:
        powerStatus_ = HGEPWR_UNSUPPORTED;
        break;
    }
}

bool HgePlatform::System_ToggleWindowed()
{
    // Any switch, by whatever way, calls off a pending return to full screen, even when
    // windowedChanging_ then refuses it.
    switchBackTime_ = -1.0f;
    switchedByWinTab_ = false;
    // The callbacks belong to this method: setting HGE_WINDOWED through System_SetState changes
    // the mode without asking or telling the game.
    if (windowedChanging_ && !windowedChanging_())
        return false;
    windowed_ = !windowed_;
    ApplyWindowed();
    if (windowedChanged_)
        windowedChanged_();
    return true;
}

void HgePlatform::ApplyWindowed()
{
    // Before the window exists the flag alone is enough, as System_Initiate reads it when it
    // creates the window.
    if (!window_)
        return;
    // Draws still queued were meant for the present view, so they are sent before UpdateFit
    // changes it.
    if (renderer_.Ready())
        renderer_.Flush();
    if (fullScreenBehindSdl_)
    {
        // SDL never knew of the full screen the window was shown in.
        fullScreenBehindSdl_ = false;
        if (windowed_)
            (void)WindowSystem::SetFullScreenState(window_, false, true);
    }
    else
        SDL_SetWindowFullscreen(Window(window_), windowed_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // A window coming out of full screen gets the game's size and the middle of the display again.
    // UpdateFit follows last because it reads the size that results.
    if (windowed_)
    {
        SDL_SetWindowSize(Window(window_), screenWidth_, screenHeight_);
        SDL_SetWindowPosition(Window(window_), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    UpdateFit();
}

// A null cursor means no cursor at all: once the arrow is given up, ApplyCursor hides the pointer
// until a real one is set.
void HgePlatform::System_SetCursor(HCURSOR cursor)
{
    cursor_ = cursor;
    cursorIsArrow_ = false;
    ApplyCursor();
}

void HgePlatform::ApplyCursor()
{
    // Cursor calls need SDL's video running. Until then the wishes are merely stored, and
    // System_Initiate calls this again.
    if (!videoStarted_)
        return;
    const bool hidden = (hideMouse_ && active_) || (!cursorIsArrow_ && !cursor_);
    if (!hidden)
        SDL_SetCursor(cursorIsArrow_ ? SDL_GetDefaultCursor() : static_cast<SDL_Cursor*>(cursor_));
    SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

bool HgePlatform::System_Launch(const char* url)
{
    return url && os::OpenUrl(url);
}

// Saves the picture as a BMP file. Without a name it takes the first free one from shot000.bmp to
// shot999.bmp in the current directory, and with all 1000 taken it saves nothing.
void HgePlatform::System_Snapshot(const char* filename)
{
    if (!renderer_.Ready())
        return;
    std::string name;
    if (filename)
        name = os::ResolvePath(filename);
    else
    {
        for (int i = 0; i < 1000 && name.empty(); ++i)
        {
            char candidate[32];
            std::snprintf(candidate, sizeof candidate, "shot%03d.bmp", i);
            if (!os::FileExists(candidate))
                name = candidate;
        }
        if (name.empty())
            return;
    }
    std::vector<DWORD> pixels(size_t(screenWidth_) * size_t(screenHeight_));
    if (!renderer_.ReadPixels(0, 0, screenWidth_, screenHeight_, pixels.data()))
        return;
    // The surface borrows the pixels without copying, so the vector has to outlive it. A row is
    // width * 4 bytes, 4096 for a width of 1024.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), screenWidth_, screenHeight_, 32,
                                                              screenWidth_ * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return;
    // A failed save is logged but not posted, so the last error text stays as it was.
    if (SDL_SaveBMP(surface, name.c_str()) != 0)
        System_Log("Can't save snapshot %s: %s", name.c_str(), SDL_GetError());
    SDL_FreeSurface(surface);
}

// ---------------------------------------------------------------------------------------------- states

void HgePlatform::System_SetState(hgeBoolState state, bool value)
{
    // Renderer settings are stored in any case and passed on just when the renderer is ready;
    // System_Initiate passes on the stored ones later.
    switch (state)
    {
    case HGE_WINDOWED:
        // Setting the mode it already has must do nothing, as ApplyWindowed would resize and
        // recentre the player's window.
        if (value != windowed_)
        {
            windowed_ = value;
            ApplyWindowed();
        }
        break;
    case HGE_ZBUFFER:
        zbuffer_ = value;
        if (renderer_.Ready())
            renderer_.SetZBuffer(value);
        break;
    case HGE_TEXTUREFILTER:
        textureFilter_ = value;
        if (renderer_.Ready())
            renderer_.SetTextureFilter(value);
        break;
    case HGE_USESOUND:
        useSound_ = value;
        break;
    case HGE_DONTSUSPEND:
        dontSuspend_ = value;
        break;
    case HGE_HIDEMOUSE:
        hideMouse_ = value;
        ApplyCursor();
        break;
    case HGE_SHOWSPLASH:
        showSplash_ = value;
        break;
    case HGE_TEXTURECLAMP:
        if (value != textureClamp_)
        {
            textureClamp_ = value;
            if (renderer_.Ready())
                renderer_.SetTextureClamp(value);
        }
        break;
    case HGE_FRAMEPACING:
        // Switching pacing off drops the delay too. Nothing else would reset it, and the last
        // value would go on lengthening each frame.
        framePacing_ = value;
        if (!value)
            extraFrameDelay_ = 0;
        break;
    }
}

// Null takes a callback away. The loop tests the optional ones before calling them, while a
// missing frame function makes System_Start refuse to run.
void HgePlatform::System_SetState(hgeFuncState state, hgeCallback value)
{
    switch (state)
    {
    case HGE_FRAMEFUNC:
        frameFunc_ = value;
        break;
    case HGE_RENDERFUNC:
        renderFunc_ = value;
        break;
    case HGE_FOCUSLOSTFUNC:
        focusLostFunc_ = value;
        break;
    case HGE_FOCUSGAINFUNC:
        focusGainFunc_ = value;
        break;
    case HGE_GFXRESTOREFUNC:
        gfxRestoreFunc_ = value;
        break;
    case HGE_EXITFUNC:
        exitFunc_ = value;
        break;
    case HGE_WINDOWEDCHANGINGFUNC:
        windowedChanging_ = value;
        break;
    case HGE_WINDOWEDCHANGEDFUNC:
        windowedChanged_ = value;
        break;
    }
}

void HgePlatform::System_SetState(hgeHwndState state, HWND value)
{
    // Running inside another program's window is not possible here; the parent is only kept.
    if (state == HGE_HWNDPARENT && !window_)
        hwndParent_ = value;
}

void HgePlatform::System_SetState(hgeIntState state, int value)
{
    switch (state)
    {
    case HGE_SCREENWIDTH:
        // The size is fixed while a window exists, because the renderer and the fit were set up
        // with it; a later request is ignored without an error, as are zero and negative values.
        if (!window_ && value > 0)
            screenWidth_ = value;
        break;
    case HGE_SCREENHEIGHT:
        if (!window_ && value > 0)
            screenHeight_ = value;
        break;
    case HGE_SCREENBPP:
        if (!window_)
            screenBpp_ = value;
        break;
    case HGE_FPS:
        fpsSetting_ = value;
        // Whole milliseconds, rounded down: 60 gives 16, so such a game may run slightly faster
        // than asked. Zero, negative values and those above 1000 give 0, which means no fixed
        // rate.
        fixedDelta_ = value > 0 ? 1000 / value : 0;
        if (glContext_)
            SDL_GL_SetSwapInterval(value == HGEFPS_VSYNC ? 1 : 0);
        break;
    case HGE_ICON:
        icon_ = value;
        break;
    case HGE_POWERSTATUS:
        break;
    }
}

void HgePlatform::System_SetState(hgeStringState state, const char* value)
{
    switch (state)
    {
    case HGE_INIFILE:
        // A null name is stored as an empty one, which System_GetState reports as null again.
        iniName_ = value ? value : "";
        ini_.SetPath(iniName_);
        break;
    case HGE_LOGFILE:
        logName_ = value ? value : "";
        log_.SetPath(logName_);
        break;
    }
}

void HgePlatform::System_SetState(hgeWideStringState state, const wchar_t* value)
{
    if (state != HGE_TITLE)
        return;
    title_ = value ? value : L"";
    // Before the window exists the title just waits in title_, which System_Initiate uses for the
    // new window.
    if (window_)
        SDL_SetWindowTitle(Window(window_), platform::os::WideToUtf8(title_).c_str());
}

bool HgePlatform::System_GetState(hgeBoolState state)
{
    switch (state)
    {
    case HGE_WINDOWED:
        return windowed_;
    case HGE_ZBUFFER:
        return zbuffer_;
    case HGE_TEXTUREFILTER:
        return textureFilter_;
    case HGE_USESOUND:
        return useSound_;
    case HGE_DONTSUSPEND:
        return dontSuspend_;
    case HGE_HIDEMOUSE:
        return hideMouse_;
    case HGE_SHOWSPLASH:
        return showSplash_;
    case HGE_TEXTURECLAMP:
        return textureClamp_;
    case HGE_FRAMEPACING:
        return false; // write only
    }
    return false;
}

hgeCallback HgePlatform::System_GetState(hgeFuncState state)
{
    switch (state)
    {
    case HGE_FRAMEFUNC:
        return frameFunc_;
    case HGE_RENDERFUNC:
        return renderFunc_;
    case HGE_FOCUSLOSTFUNC:
        return focusLostFunc_;
    case HGE_FOCUSGAINFUNC:
        return focusGainFunc_;
    case HGE_GFXRESTOREFUNC:
        return gfxRestoreFunc_;
    case HGE_EXITFUNC:
        return exitFunc_;
    case HGE_WINDOWEDCHANGINGFUNC:
    case HGE_WINDOWEDCHANGEDFUNC:
        return nullptr; // write only
    }
    return nullptr;
}

HWND HgePlatform::System_GetState(hgeHwndState state)
{
    // HGE_HWND is null while there is no window; the parent is whatever was stored.
    return state == HGE_HWND ? window_ : hwndParent_;
}

int HgePlatform::System_GetState(hgeIntState state)
{
    switch (state)
    {
    case HGE_SCREENWIDTH:
        return screenWidth_;
    case HGE_SCREENHEIGHT:
        return screenHeight_;
    case HGE_SCREENBPP:
        return screenBpp_;
    case HGE_FPS:
        return fpsSetting_;
    case HGE_ICON:
        return icon_;
    case HGE_POWERSTATUS:
        return powerStatus_;
    }
    return 0;
}

// The pointers lead into the stored names and hold until the same state is set again.
const char* HgePlatform::System_GetState(hgeStringState state)
{
    switch (state)
    {
    case HGE_INIFILE:
        return iniName_.empty() ? nullptr : iniName_.c_str();
    case HGE_LOGFILE:
        return logName_.empty() ? nullptr : logName_.c_str();
    }
    return nullptr;
}

const wchar_t* HgePlatform::System_GetState(hgeWideStringState state)
{
    return state == HGE_TITLE ? title_.c_str() : nullptr;
}

// ---------------------------------------------------------------------------------------------- resources

void* HgePlatform::Resource_Load(const char* filename, DWORD* size)
{
    // Cleared first, so whichever way the load fails, the caller reads a size of 0.
    if (size)
        *size = 0;
    if (!filename || !*filename)
        return nullptr;
    std::string data;
    if (!os::ReadFile(os::ResolvePath(filename), data))
    {
        PostError(std::string("Can't load resource: ") + filename);
        return nullptr;
    }
    // One byte more, zero, so text files can be read as strings.
    char* buffer = static_cast<char*>(std::malloc(data.size() + 1));
    if (!buffer)
        return nullptr;
    std::memcpy(buffer, data.data(), data.size());
    buffer[data.size()] = 0;
    // The added zero isn't counted: a file of 10 bytes gives a buffer of 11 and a size of 10. The
    // buffer belongs to the caller, who hands it to Resource_Free.
    if (size)
        *size = DWORD(data.size());
    return buffer;
}

void HgePlatform::Resource_Free(void* res)
{
    // Matches the malloc in Resource_Load; null is allowed, as free ignores it.
    std::free(res);
}

bool HgePlatform::Resource_AttachPack(const char* filename, const char*)
{
    PostError(std::string("Resource_AttachPack: packs are not supported: ") + (filename ? filename : ""));
    return false;
}

// No pack can be attached, so there is nothing to remove here or in Resource_RemoveAllPacks.
void HgePlatform::Resource_RemovePack(const char*) {}

void HgePlatform::Resource_RemoveAllPacks() {}

char* HgePlatform::Resource_MakePath(const char* filename)
{
    // One buffer for each thread: the returned path holds until that thread's next call. Null
    // gives an empty string, and a path is cut at 4095 characters.
    thread_local char buffer[4096];
    const std::string path = filename ? os::ToNativeSeparators(filename) : std::string();
    std::snprintf(buffer, sizeof buffer, "%s", path.c_str());
    return buffer;
}

// ---------------------------------------------------------------------------------------------- ini

void HgePlatform::Ini_SetInt(const char* section, const char* name, int value)
{
    if (section && name)
        ini_.Set(section, name, std::to_string(value));
}

int HgePlatform::Ini_GetInt(const char* section, const char* name, int def_val)
{
    std::string value;
    if (!section || !name || !ini_.Get(section, name, value))
        return def_val;
    // The default stands in for a missing entry, not for a bad one: "12abc" reads as 12 and "abc"
    // as 0.
    return std::atoi(value.c_str());
}

void HgePlatform::Ini_SetFloat(const char* section, const char* name, float value)
{
    if (!section || !name)
        return;
    char text[64];
    // Six decimals are kept, so 0.1 is stored as 0.100000 and 0.0000001 as zero. The largest float
    // needs 39 digits before the point, which leaves the buffer ample room.
    std::snprintf(text, sizeof text, "%f", double(value));
    ini_.Set(section, name, text);
}

float HgePlatform::Ini_GetFloat(const char* section, const char* name, float def_val)
{
    std::string value;
    if (!section || !name || !ini_.Get(section, name, value))
        return def_val;
    return float(std::atof(value.c_str()));
}

void HgePlatform::Ini_SetString(const char* section, const char* name, const char* value)
{
    if (section && name)
        ini_.Set(section, name, value ? value : "");
}

// A value found is cut to 255 characters and kept in iniValue_, so the pointer holds until the
// next call that finds one. Otherwise def_val itself comes back and iniValue_ is left alone.
const char* HgePlatform::Ini_GetString(const char* section, const char* name, const char* def_val)
{
    std::string value;
    if (!section || !name || !ini_.Get(section, name, value))
        return def_val;
    iniValue_ = value.substr(0, 255);
    return iniValue_.c_str();
}

// ---------------------------------------------------------------------------------------------- random

void HgePlatform::Random_Seed(int seed)
{
    // A seed other than 0 gives the same sequence each time; 0 draws one from SDL's tick count and
    // the time of day.
    randomSeed_ = seed ? unsigned(seed) : unsigned(SDL_GetTicks() ^ unsigned(std::time(nullptr)));
}

int HgePlatform::Random_Int(int min, int max)
{
    // Stepped before the range is looked at, so a call with an empty range moves the sequence on
    // as well. The unsigned product wraps at 32 bits by design of such a generator.
    randomSeed_ = 214013u * randomSeed_ + 2531011u;
    if (max <= min)
        return min;
    // Both ends can come up. The count is made in 64 bits because the full int range has
    // 4294967296 values, one more than 32 bits hold.
    const unsigned long long range = (unsigned long long)((long long)max - (long long)min) + 1ULL;
    // After Random_Seed(1) the state becomes 2745024; mixed with itself shifted by 15 (83) it is
    // 2744979, and the remainder by 6 is 3, so Random_Int(1, 6) returns 4.
    return int((long long)min + (long long)((randomSeed_ ^ (randomSeed_ >> 15)) % range));
}

float HgePlatform::Random_Float(float min, float max)
{
    randomSeed_ = 214013u * randomSeed_ + 2531011u;
    // The upper 16 bits, 0 to 65535, are scaled to 0 to 1 with both ends included. The state is
    // shared with Random_Int, so mixing the two calls changes what each returns.
    return min + float(randomSeed_ >> 16) * (1.0f / 65535.0f) * (max - min);
}

// ---------------------------------------------------------------------------------------------- input

void HgePlatform::Input_GetMousePos(float* x, float* y)
{
    if (x)
        *x = input_.MouseX();
    if (y)
        *y = input_.MouseY();
}

void HgePlatform::Input_SetMousePos(float x, float y)
{
    // input_ learns the new place at once, without waiting for a mouse event. Moving the real
    // pointer needs a window and its coordinates, the reverse of what HandleEvent does.
    input_.SetMousePosition(x, y);
    if (window_)
    {
        float wx, wy;
        fit_.LogicalToWindow(x, y, wx, wy);
        SDL_WarpMouseInWindow(Window(window_), int(wx), int(wy));
    }
}

bool HgePlatform::Input_GetEvent(hgeInputEvent* event)
{
    return event && input_.NextEvent(*event);
}

// ---------------------------------------------------------------------------------------------- drawing

bool HgePlatform::Gfx_BeginScene(HTARGET target)
{
    // A scene can't be opened inside another. A renderer that isn't ready is refused without an
    // error text, the other two cases with one.
    if (!renderer_.Ready())
        return false;
    if (target)
    {
        PostError("Gfx_BeginScene: render targets are not supported");
        return false;
    }
    if (inScene_)
    {
        PostError("Gfx_BeginScene: Scene is already being rendered");
        return false;
    }
    renderer_.BeginFrame();
    inScene_ = true;
    return true;
}

void HgePlatform::Gfx_EndScene()
{
    if (!inScene_)
        return;
    // Without an open scene nothing is shown. Present comes before the swap because it finishes
    // the frame in the buffer that the swap then brings to the window.
    inScene_ = false;
    renderer_.Present();
    SDL_GL_SwapWindow(Window(window_));
}

void HgePlatform::Gfx_Clear(DWORD color)
{
    renderer_.Clear(color);
}

void HgePlatform::Gfx_RenderLine(float x1, float y1, float x2, float y2, DWORD color, float z)
{
    // Lines, triples and quads outside a scene are dropped silently; Gfx_EndScene ends the time in
    // which they count.
    if (inScene_)
        renderer_.RenderLine(x1, y1, x2, y2, color, z);
}

void HgePlatform::Gfx_RenderTriple(const hgeTriple* triple)
{
    if (inScene_ && triple)
        renderer_.RenderTriple(*triple);
}

void HgePlatform::Gfx_RenderQuad(const hgeQuad* quad)
{
    if (inScene_ && quad)
        renderer_.RenderQuad(*quad);
}

void HgePlatform::Gfx_SetClipping(int x, int y, int w, int h)
{
    renderer_.SetClipping(x, y, w, h);
}

void HgePlatform::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale,
                                   float vscale)
{
    renderer_.SetTransform(x, y, dx, dy, rot, hscale, vscale);
}

bool HgePlatform::Gfx_ReadPixels(int x, int y, int w, int h, DWORD* out)
{
    return renderer_.ReadPixels(x, y, w, h, out);
}

// ---------------------------------------------------------------------------------------------- textures

HTEXTURE HgePlatform::Texture_Create(int width, int height)
{
    const HTEXTURE tex = textures_.Create(width, height);
    if (!tex)
        PostError("Can't create texture");
    return tex;
}

// With a size other than 0, filename is not a name but the picture's bytes in memory, size long.
// The last parameter is ignored. Either way the picture is decoded to ARGB and copied into a new
// texture handle, or 0 is returned.
HTEXTURE HgePlatform::Texture_Load(const char* filename, DWORD size, bool)
{
    if (!filename)
        return 0;
    const void* data = nullptr;
    void* loaded = nullptr;
    DWORD length = size;
    std::string name;
    if (size)
    {
        data = filename; // the picture's bytes themselves
        name = "(memory)";
    }
    else
    {
        loaded = Resource_Load(filename, &length);
        if (!loaded)
            return 0;
        data = loaded;
        name = filename;
    }

    // No larger than the renderer can hold (before it has started, the store's limit).
    gfx::DecodeLimits limits;
    if (const int most = renderer_.MaxTextureSize(); most > 0)
        limits.maxSide = most; // the decoder keeps to its own limit as well
    gfx::DecodedImage image;
    std::string why;
    bool tooLarge = false;
    const bool decoded =
        gfx::DecodeImage(data, length, size ? std::string() : name, limits, image, why, &tooLarge);
    // The file's bytes are done with once decoded, and freeing them here covers all the returns
    // below. Bytes passed in by the caller are left alone.
    if (loaded)
        Resource_Free(loaded);
    // Checked before the general failure, so that the message gives the size as the reason and not
    // just a result code.
    if (tooLarge)
    {
        // One line naming the file: "picture: 65535x14591 is larger ..." without its prefix.
        const std::string prefix = "picture: ";
        PostError("Can't create texture from " + name + ": " +
                  (why.compare(0, prefix.size(), prefix) == 0 ? why.substr(prefix.size()) : why));
        return 0;
    }
    // A decode that claims success must still hold enough pixels for its size, as the store is
    // handed only a pointer and the two sides. Multiplying as size_t matters: 65535 x 65535
    // doesn't fit an int.
    if (!decoded || image.width <= 0 || image.height <= 0 ||
        image.argb.size() < size_t(image.width) * size_t(image.height))
    {
        char text[512];
        std::snprintf(text, sizeof text, "Can't create texture, HRESULT1 = %d, HRESULT2 = %d\nFileName: %s",
                      kInvalidDataCode, kInvalidDataCode, name.c_str());
        PostError(text);
        return 0;
    }
    const HTEXTURE tex = textures_.Create(image.width, image.height, image.argb.data());
    if (!tex)
        PostError("Can't create texture, picture too large\nFileName: " + name);
    return tex;
}

void HgePlatform::Texture_Free(HTEXTURE tex)
{
    unsigned glName = 0;
    // A handle the store doesn't free ends here, with no GL name to deal with.
    if (!textures_.Free(tex, glName))
        return;
    // GL names can be deleted only where the context is current. On that thread the renderer is
    // told at once; from another, such as a loader's worker, the name is queued in the store.
    if (OnGlThread() && renderer_.Ready())
        renderer_.TextureFreed(tex, glName);
    else
        textures_.QueueDeletion(glName);
}

int HgePlatform::Texture_GetWidth(HTEXTURE tex, bool bOriginal)
{
    return textures_.Width(tex, bOriginal);
}

int HgePlatform::Texture_GetHeight(HTEXTURE tex, bool bOriginal)
{
    return textures_.Height(tex, bOriginal);
}

DWORD* HgePlatform::Texture_Lock(HTEXTURE tex, bool bReadOnly, int left, int top, int width, int height)
{
    // Null means the store refused the lock, and no Texture_Unlock is due for it.
    uint32_t* pixels = textures_.Lock(tex, bReadOnly, left, top, width, height);
    if (!pixels)
        PostError("Can't lock texture");
    return pixels;
}

void HgePlatform::Texture_Unlock(HTEXTURE tex)
{
    bool wrote = false;
    // Unlock reports through wrote whether the lock was for writing; a read-only one leaves the
    // renderer nothing to renew. The renderer is called just from the GL thread.
    if (textures_.Unlock(tex, wrote) && wrote && OnGlThread() && renderer_.Ready())
        renderer_.TextureWritten(tex);
}

} // namespace platform::hge

// ---------------------------------------------------------------------------------------------- creation

HGE* hgeCreate(int ver)
{
    using platform::hge::g_instance;
    using platform::hge::g_instanceMutex;
    using platform::hge::g_override;
    // A caller built against another version of the interface gets null and no object is made.
    if (ver != HGE_VERSION)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // The override is returned without a reference added, so its lifetime stays with whoever set
    // it.
    if (g_override)
        return g_override;
    if (!g_instance)
        g_instance = new platform::hge::HgePlatform();
    // Each call adds a reference that one Release has to give back; the last one deletes the
    // object, and the next hgeCreate makes a fresh one.
    g_instance->AddRef();
    return g_instance;
}

void hgeOverrideForTesting(HGE* instance)
{
    // Takes the same lock as hgeCreate, so a call running on another thread sees either the old or
    // the new override. Null brings back the shared object.
    std::lock_guard<std::mutex> lock(platform::hge::g_instanceMutex);
    platform::hge::g_override = instance;
}
