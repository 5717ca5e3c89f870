// Loads the textures of upcoming scenes into the texture cache on a worker
// thread while the game runs. Scripts name groups of textures; a group that
// has not been used for a while is released. The worker loads one texture at
// a time, at least 0.3 s apart, and only while the frame rate is comfortably
// above a threshold (the gate needs a full buffer of frame-rate samples).
//
// The worker never holds the preloader's lock while it loads, so the main
// thread's per-frame Update does not wait for a picture to be decoded. Every
// reference the preloader takes in the cache is recorded on its entry and
// given back exactly once by a purge.
#pragma once

#include "platform/hge/hge.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Corvane
{

class CResourceManager;

class CResourcePreloadManager
{
public:
    static CResourcePreloadManager& GetInstance();

    // `startWorker` false: groups are kept but nothing is loaded in the background
    // (the single-processor case). The process-wide one starts a worker when the
    // machine has more than one processor.
    CResourcePreloadManager(HGE* hge, CResourceManager& cache, bool startWorker);
    CResourcePreloadManager(const CResourcePreloadManager&) = delete;
    CResourcePreloadManager& operator=(const CResourcePreloadManager&) = delete;
    // Stops and joins the worker; the textures it loaded stay in the cache.
    ~CResourcePreloadManager();

    // A new group of the textures in the given order; a known group only gets
    // age 0. An empty list does nothing.
    void PreloadTextures(const std::string& groupName, const std::vector<std::string>& textureNames);

    // The pictures below `folder` (depth first, sorted) whose size is under the
    // limit of their kind, in the cache's name form. A folder reached again
    // through a directory link (a loop, or a second link to it) is not
    // scanned again.
    std::vector<std::string> ParseFolder(const std::string& folder) const;

    void ResetGroupAge(const std::string& groupName);
    // Ages every group by one; a group older than the purge distance gives back
    // its references and is removed.
    void PurgeOldGroups();
    // Loading may start again after 3 seconds.
    void ScheduleLoading();
    // Main thread, once per frame: counts the delay down, samples the frame
    // rate, wakes the worker when the delay is over and the gate passes.
    void Update(float dt);
    // Asks the worker to end and waits for it.
    void Stop();

    void SetMaxSizeJPG(unsigned bytes);
    void SetMaxSizePNG(unsigned bytes);
    void SetMaxSizeDDS(unsigned bytes);
    void SetThreadResourceLoadDelay(float seconds);
    void SetFPSThrashold(unsigned fps);
    void SetDistanceToPurge(unsigned distance); // 0 is stored as 1
    void SetFPSBufferSize(unsigned size);       // drops the oldest samples beyond it

    // One load as the worker does it, on the calling thread: the next texture
    // of the first group that has one. False when nothing was left.
    bool LoadNextTexture();

    // State for diagnostics and tests.
    size_t GetGroupCount() const;
    int GetGroupAge(const std::string& groupName) const; // -1: no such group
    size_t GetLoadedCount(const std::string& groupName) const;
    bool IsPending() const;
    float GetDelay() const;
    size_t GetSampleCount() const;
    bool HasWorker() const { return m_worker.joinable(); }

private:
    struct SEntry
    {
        std::string name;
        bool loaded = false;
        bool loading = false; // the worker is loading it now
        bool held = false;    // the preloader holds one cache reference for it
    };
    struct SGroup
    {
        uint64_t id;
        std::string name;
        std::vector<SEntry> entries;
        int age = 0;
    };

    void WorkerLoop();
    // Picks the next entry under the lock, loads it unlocked, records the
    // reference (or gives it back when its group went meanwhile).
    bool LoadNextLocked(std::unique_lock<std::mutex>& lock);
    bool PassesFpsGateLocked();
    SGroup* FindGroupLocked(const std::string& normalisedName);
    const SGroup* FindGroupLocked(const std::string& normalisedName) const;
    // `visited` holds the folders (device, inode) already scanned, so a
    // folder reached again through a directory link is not listed twice.
    void ParseFolderInto(const std::string& folder, std::vector<std::string>& out,
                         std::set<std::pair<uint64_t, uint64_t>>& visited) const;

    HGE* m_hge;
    CResourceManager& m_cache;

    std::list<SGroup> m_groups;
    uint64_t m_nextGroupId = 1;
    unsigned m_fpsThreshold = 40;
    bool m_pending = false;
    bool m_wakeGranted = false; // set by Update when the gate passed
    bool m_stop = false;
    float m_delay = 3.0f;
    unsigned m_maxSizePNG = 500000;
    unsigned m_maxSizeJPG = 300000;
    unsigned m_maxSizeDDS = 2000000;
    unsigned m_purgeDistance = 4;
    unsigned m_fpsBufferSize = 10;
    std::deque<unsigned> m_fpsSamples;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_worker;
};

// Always true: the preloader exists in this program.
bool IsPreloadManagerEnabled();

// Registers "CResourcePreloadManager" and IsPreloadManagerEnabled; needs the
// script class of string lists ("vector_string") for its list arguments.
bool RegisterResourcePreloadManagerScript();

} // namespace Corvane
