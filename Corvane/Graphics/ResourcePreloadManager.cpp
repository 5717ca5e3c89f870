/*
 * Loads groups of textures into the cache ahead of use, one at a time, while the frame rate allows
 * it. PreloadTextures only queues names, and ScheduleLoading starts a countdown that Update runs
 * down. When the countdown is over and the frame-rate gate passes, Update grants one wake; the
 * worker spends it on one texture, then sets a short delay for the next, until nothing is left.
 * PurgeOldGroups ages the groups and gives back the references of those that were not renewed. One
 * mutex guards the queue, the countdown and the samples, and it is released around calls that load
 * or free textures.
 */
#include "Corvane/Graphics/ResourcePreloadManager.h"

#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Corvane
{
namespace
{

// Both delays are in the units of the `dt` passed to Update, which counts them down.
constexpr float kScheduleDelay = 3.0f;
constexpr float kDelayBetweenLoads = 0.3f;
constexpr int kWorkerNiceness = 10; // below normal: loading yields to the game

// Gives "png" for "Button.PNG" and an empty string for a name without a dot, which matches none of
// the picture types.
std::string LowerExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return ext;
}

} // namespace

CResourcePreloadManager& CResourcePreloadManager::GetInstance()
{
    // hardware_concurrency may return 0 when the count is unknown; that also means no worker, and
    // textures are then loaded only through LoadNextTexture.
    static CResourcePreloadManager instance(hgeCreate(HGE_VERSION), CResourceManager::GetInstance(),
                                            std::thread::hardware_concurrency() > 1);
    // The scripts reach the process-wide one through this global.
    static const bool published = []
    {
        CScriptManager::GetInstance().SetGlobal("GResourcePreloadManager", &instance);
        return true;
    }();
    (void)published;
    return instance;
}

CResourcePreloadManager::CResourcePreloadManager(HGE* hge, CResourceManager& cache, bool startWorker)
    : m_hge(hge), m_cache(cache)
{
    // Started in the body, when all members are already built, because the worker uses the mutex
    // and the queue at once.
    if (startWorker)
        m_worker = std::thread(&CResourcePreloadManager::WorkerLoop, this);
}

CResourcePreloadManager::~CResourcePreloadManager()
{
    Stop();
}

void CResourcePreloadManager::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock, so the worker cannot test its wait condition, miss the change and
        // then sleep through the notification.
        m_stop = true;
    }
    m_wake.notify_all();
    // A second call finds nothing to join, and a thread cannot join itself. A load in progress is
    // finished first, since the worker looks at m_stop only between loads.
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

void CResourcePreloadManager::PreloadTextures(const std::string& groupName,
                                              const std::vector<std::string>& textureNames)
{
    if (textureNames.empty())
        return;
    const std::string name = CResourceManager::NormaliseName(groupName);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A group that is already queued is only made young again; its list stays as it was, even if
    // `textureNames` differs.
    if (SGroup* group = FindGroupLocked(name))
    {
        group->age = 0;
        return;
    }
    // The id tells this group from a later one of the same name, which matters when a group is
    // purged and queued again during a load.
    SGroup group{m_nextGroupId++, name, {}, 0};
    group.entries.reserve(textureNames.size());
    for (const std::string& texture : textureNames)
        group.entries.push_back(SEntry{texture});
    m_groups.push_back(std::move(group));
}

std::vector<std::string> CResourcePreloadManager::ParseFolder(const std::string& folder) const
{
    std::vector<std::string> out;
    std::set<std::pair<uint64_t, uint64_t>> visited;
    if (!folder.empty())
        ParseFolderInto(folder, out, visited);
    return out;
}

void CResourcePreloadManager::ParseFolderInto(const std::string& folder, std::vector<std::string>& out,
                                              std::set<std::pair<uint64_t, uint64_t>>& visited) const
{
    const std::string resolved = platform::os::ResolvePath(folder);
    struct stat self;
    // Folders are known by device and inode, so a symbolic link back to a parent ends the
    // recursion, and a folder reached by two routes is listed once.
    if (::stat(resolved.c_str(), &self) != 0 || !S_ISDIR(self.st_mode) ||
        !visited.insert({uint64_t(self.st_dev), uint64_t(self.st_ino)}).second)
        return;
    for (const std::string& entry : platform::os::ListDirectory(resolved))
    {
        // Two paths run side by side: this one keeps the caller's folder and goes into the result,
        // while the resolved one is used for the disk.
        const std::string path = folder + "/" + entry;
        const std::string full = resolved + "/" + entry;
        struct stat st;
        // Skips what cannot be examined, such as a link whose target is gone.
        if (::stat(full.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
        {
            ParseFolderInto(path, out, visited);
            continue;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        const std::string ext = LowerExtension(entry);
        const unsigned long long size = (unsigned long long)st.st_size;
        // The limits are exclusive: a file of exactly the maximum size is left out, and a limit of
        // 0 turns its type off.
        const bool chosen = (ext == "png" && size < m_maxSizePNG) ||
                            ((ext == "jpg" || ext == "jpeg") && size < m_maxSizeJPG) ||
                            (ext == "dds" && size < m_maxSizeDDS);
        if (chosen)
            out.push_back(CResourceManager::NormaliseName(path));
    }
}

void CResourcePreloadManager::ResetGroupAge(const std::string& groupName)
{
    const std::string name = CResourceManager::NormaliseName(groupName);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (SGroup* group = FindGroupLocked(name))
        group->age = 0;
}

void CResourcePreloadManager::PurgeOldGroups()
{
    std::vector<std::string> toRelease;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_groups.begin(); it != m_groups.end();)
        {
            // Age counts calls to this method since the last renewal. With a purge distance of 2 a
            // group survives ages 1 and 2 and is dropped on the third call.
            ++it->age;
            if (it->age > int(m_purgeDistance))
            {
                // Only the references this preloader took; an entry being loaded
                // right now is given back by the worker when it finds its group gone.
                for (SEntry& entry : it->entries)
                    if (entry.held)
                        toRelease.push_back(entry.name);
                it = m_groups.erase(it);
            }
            else
                ++it;
        }
    }
    // Done without the preloader's lock, because ReleaseTexture may wait for a load in flight and
    // Update would be held up with it.
    for (const std::string& name : toRelease)
        m_cache.ReleaseTexture(name);
}

void CResourcePreloadManager::ScheduleLoading()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending = true;
    // Each call starts the countdown again, even when loading is already pending.
    m_delay = kScheduleDelay;
}

void CResourcePreloadManager::Update(float dt)
{
    // A negative rate is raised to 0 first, as it would turn into a huge unsigned sample.
    const unsigned fps = m_hge ? unsigned(std::max(0, m_hge->Timer_GetFPS())) : 0u;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_delay -= dt;
        if (m_delay < 0.0f)
        {
            // Set to exactly 0, the value the worker's wait condition compares with.
            m_delay = 0.0f;
            // The gate is asked first, and it empties its samples when it passes, whether or not
            // anything is pending.
            if (PassesFpsGateLocked() && m_pending)
            {
                m_wakeGranted = true;
                wake = true;
            }
        }
        // Added after the gate was asked, so this frame's rate counts from the next Update on.
        m_fpsSamples.push_back(fps);
        while (m_fpsSamples.size() > m_fpsBufferSize)
            m_fpsSamples.pop_front();
    }
    if (wake)
        m_wake.notify_all();
}

// Passes when the buffer is full, the average is above the threshold and the newest sample is more
// than 5 above it. With threshold 30, samples 30, 31, 40 average 33 and pass; 31, 32, 35 do not,
// because 35 is not above 35.
bool CResourcePreloadManager::PassesFpsGateLocked()
{
    // A size of 0 switches the gate off and also keeps the division below from dividing by zero.
    if (m_fpsBufferSize == 0)
        return true;
    if (m_fpsSamples.size() != m_fpsBufferSize)
        return false;
    unsigned long long sum = 0;
    for (unsigned sample : m_fpsSamples)
        sum += sample;
    const unsigned long long average = sum / m_fpsSamples.size();
    const bool passes = average > m_fpsThreshold && m_fpsSamples.back() > m_fpsThreshold + 5ull;
    // Emptying the buffer means a full set of new frames must be measured before the next load is
    // let through.
    if (passes)
        m_fpsSamples.clear();
    return passes;
}

// On Linux a thread id given to setpriority changes that thread alone, so the game's other threads
// keep their priority.
void CResourcePreloadManager::WorkerLoop()
{
    ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), kWorkerNiceness);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        // The delay is tested again although Update saw it run out, because ScheduleLoading may
        // have raised it between the grant and this thread taking the lock.
        m_wake.wait(lock, [this] { return m_stop || (m_wakeGranted && m_pending && m_delay == 0.0f); });
        if (m_stop)
            return;
        m_wakeGranted = false;
        // Cleared before the load, not after, so that a ScheduleLoading arriving while the lock is
        // dropped is not lost.
        m_pending = false;
        if (LoadNextLocked(lock))
        {
            // A ScheduleLoading that came during the load keeps its longer delay.
            m_pending = true;
            // If 2.5 is still left from such a call, it stays 2.5; if the countdown is at 0, it
            // becomes 0.3.
            m_delay = std::max(m_delay, kDelayBetweenLoads);
        }
    }
}

// Loads the next texture on the calling thread, without regard to the delay or the frame-rate
// gate; false means nothing was left to start.
bool CResourcePreloadManager::LoadNextTexture()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return LoadNextLocked(lock);
}

bool CResourcePreloadManager::LoadNextLocked(std::unique_lock<std::mutex>& lock)
{
    SGroup* group = nullptr;
    size_t index = 0;
    // Takes the first entry not yet started, in queue order, so an earlier group is started in
    // full before a later one.
    for (SGroup& candidate : m_groups)
    {
        for (size_t i = 0; i < candidate.entries.size(); ++i)
        {
            if (!candidate.entries[i].loaded && !candidate.entries[i].loading)
            {
                group = &candidate;
                index = i;
                break;
            }
        }
        if (group)
            break;
    }
    if (!group)
        return false;

    // Id and name are copied because `group` may dangle once the lock is dropped: groups can be
    // added or erased during the load.
    const uint64_t groupId = group->id;
    const std::string name = group->entries[index].name;
    // Keeps a second caller from picking the same entry while the lock is released.
    group->entries[index].loading = true;

    lock.unlock();
    m_cache.KeepTexture(name); // a texture that cannot be loaded is cached as 0: still done
    lock.lock();

    for (SGroup& candidate : m_groups)
    {
        if (candidate.id == groupId)
        {
            // The index still fits, since a group's entries are not added to or removed after it
            // is queued.
            SEntry& entry = candidate.entries[index];
            entry.loading = false;
            entry.loaded = true;
            // Marks the reference taken by KeepTexture as this group's, so that PurgeOldGroups
            // releases it exactly once.
            entry.held = true;
            return true;
        }
    }
    // The group was purged while the texture loaded: give the reference back.
    lock.unlock();
    m_cache.ReleaseTexture(name);
    lock.lock();
    // Still true, so the worker goes on to the next texture.
    return true;
}

// Call with the lock held; the pointer is good only until the lock is released or m_groups
// changes.
CResourcePreloadManager::SGroup* CResourcePreloadManager::FindGroupLocked(const std::string& normalisedName)
{
    for (SGroup& group : m_groups)
        if (group.name == normalisedName)
            return &group;
    return nullptr;
}

const CResourcePreloadManager::SGroup*
CResourcePreloadManager::FindGroupLocked(const std::string& normalisedName) const
{
    for (const SGroup& group : m_groups)
        if (group.name == normalisedName)
            return &group;
    return nullptr;
}

void CResourcePreloadManager::SetMaxSizeJPG(unsigned bytes)
{
    m_maxSizeJPG = bytes;
}

void CResourcePreloadManager::SetMaxSizePNG(unsigned bytes)
{
    m_maxSizePNG = bytes;
}

void CResourcePreloadManager::SetMaxSizeDDS(unsigned bytes)
{
    m_maxSizeDDS = bytes;
}

void CResourcePreloadManager::SetThreadResourceLoadDelay(float seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Changes only the countdown now running; the next ScheduleLoading or finished load sets it
    // from the constants again.
    m_delay = seconds;
}

void CResourcePreloadManager::SetFPSThrashold(unsigned fps)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fpsThreshold = fps;
}

void CResourcePreloadManager::SetDistanceToPurge(unsigned distance)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Ages are raised before they are compared, so a distance of 0 would drop a new group at the
    // first purge; with 1 it goes at the second.
    m_purgeDistance = distance == 0 ? 1 : distance;
}

void CResourcePreloadManager::SetFPSBufferSize(unsigned size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fpsBufferSize = size;
    // The oldest samples go first. After an increase the gate stays shut until enough new frames
    // have filled the buffer.
    while (m_fpsSamples.size() > m_fpsBufferSize)
        m_fpsSamples.pop_front();
}

size_t CResourcePreloadManager::GetGroupCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_groups.size();
}

// Gives -1 for an unknown group, which a real age cannot be, as ages start at 0.
int CResourcePreloadManager::GetGroupAge(const std::string& groupName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const SGroup* group = FindGroupLocked(CResourceManager::NormaliseName(groupName));
    return group ? group->age : -1;
}

size_t CResourcePreloadManager::GetLoadedCount(const std::string& groupName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const SGroup* group = FindGroupLocked(CResourceManager::NormaliseName(groupName));
    size_t loaded = 0;
    if (group)
        for (const SEntry& entry : group->entries)
            loaded += entry.loaded ? 1 : 0;
    return loaded;
}

bool CResourcePreloadManager::IsPending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending;
}

float CResourcePreloadManager::GetDelay() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_delay;
}

size_t CResourcePreloadManager::GetSampleCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fpsSamples.size();
}

} // namespace Corvane

namespace Corvane
{

bool IsPreloadManagerEnabled()
{
    return true;
}

bool RegisterResourcePreloadManagerScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    using namespace luabind;
    using P = CResourcePreloadManager;
    // Scripts can queue groups and tune the limits; Update, ScheduleLoading and PurgeOldGroups are
    // not bound and are left to C++ callers.
    module(L)[class_<P>("CResourcePreloadManager")
                  .def("PreloadTextures", &P::PreloadTextures)
                  .def("ParseFolder", &P::ParseFolder)
                  .def("SetMaxSizeJPG", &P::SetMaxSizeJPG)
                  .def("SetMaxSizePNG", &P::SetMaxSizePNG)
                  .def("SetMaxSizeDDS", &P::SetMaxSizeDDS)
                  .def("SetThreadResourceLoadDelay", &P::SetThreadResourceLoadDelay)
                  .def("SetFPSThrashold", &P::SetFPSThrashold)
                  .def("SetDistanceToPurge", &P::SetDistanceToPurge)
                  .def("SetFPSBufferSize", &P::SetFPSBufferSize),
              def("IsPreloadManagerEnabled", &IsPreloadManagerEnabled)];
    return true;
}

} // namespace Corvane
