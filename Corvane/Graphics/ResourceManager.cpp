/*
 * Hands out counted handles to textures and fonts that are shared by name. A texture request turns
 * the name into a key, finds or loads the entry under the mutex, and references its holder before
 * the lock is dropped. An entry's count mixes handle references with the cache's own, and
 * whichever release brings it to zero removes the entry under the lock and frees the texture after
 * it. Fonts take a simpler path through a separate map without locking, and stay there once made.
 */
#include "Corvane/Graphics/ResourceManager.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Graphics/Format_hgeFont.h"
#include "Corvane/Graphics/SystemFont.h"
#include "Corvane/Graphics/TextureLoad.h"
#include "Corvane/Graphics/hgeFont.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <atomic>

namespace Corvane
{
namespace
{

std::atomic<CResourceManager*> g_testInstance{nullptr};

} // namespace

CResourceManager& CResourceManager::GetInstance()
{
    // Checked before the static below, so the real cache is not created while a test has its own
    // in place.
    if (CResourceManager* test = g_testInstance.load())
        return *test;
    // Never destroyed: textures still cached at exit are left to the process end.
    static CResourceManager* instance = new CResourceManager(hgeCreate(HGE_VERSION));
    return *instance;
}

void CResourceManager::SetInstanceForTesting(CResourceManager* instance)
{
    g_testInstance.store(instance);
}

CResourceManager::CResourceManager(HGE* hge) : m_hge(hge) {}

// Holders are deleted whatever their count, so no handle may outlive the cache.
CResourceManager::~CResourceManager()
{
    for (auto& [name, holder] : m_fonts)
    {
        // A font name whose file was not found leaves a null holder in the map.
        if (holder)
            delete holder->GetValue();
        delete holder;
    }
    m_fonts.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [key, entry] : m_textures)
    {
        if (m_hge && entry.holder->GetValue())
            m_hge->Texture_Free(entry.holder->GetValue());
        delete entry.holder;
    }
    m_textures.clear();
}

std::string CResourceManager::NormaliseName(const std::string& name)
{
    std::string key = platform::os::ToNativeSeparators(name);
    // Folds ASCII letters by hand, so the key does not depend on the locale and other bytes pass
    // unchanged.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return key;
}

// Must be called with the lock held. The lock is dropped while waiting and while loading, so the
// caller may not rely on anything it read from the map before the call.
CResourceManager::SEntry& CResourceManager::FindOrLoadLocked(std::unique_lock<std::mutex>& lock,
                                                             const std::string& key, const std::string& name,
                                                             bool addRef)
{
    for (;;)
    {
        // Looked up afresh after every wait, because the entry may have been released and erased
        // before this thread got the lock back.
        auto it = m_textures.find(key);
        if (it == m_textures.end())
            break;
        if (!it->second.loading)
            return it->second;
        m_loaded.wait(lock);
    }

    // Not cached: park a placeholder so other requests wait, load unlocked.
    CTextureHolder* holder = new CTextureHolder(0);
    SEntry entry{holder, 0, true};
    if (addRef)
    {
        // Taken before the entry becomes visible to other threads, so count and keptRefs agree
        // from the start.
        holder->AddRef();
        entry.keptRefs = 1;
    }
    m_textures[key] = entry;
    lock.unlock();
    // The key only finds the entry: the file is the one the caller named, so
    // of two names that differ only in letter case the right one is read.
    const HTEXTURE texture = TextureLoad(m_hge, platform::os::ToNativeSeparators(name), std::string());
    lock.lock();
    holder->SetValue(texture);
    // Finds the same placeholder again: TakeUnreferencedLocked refuses an entry that is still
    // loading, so it cannot have been erased meanwhile.
    SEntry& loaded = m_textures[key];
    loaded.loading = false;
    // Waiters for all names share one condition variable, so all are woken and each checks its own
    // key again.
    m_loaded.notify_all();
    return loaded;
}

CTextureHandle CResourceManager::GetTexture(const std::string& name, bool addRef)
{
    const std::string key = NormaliseName(name);
    std::unique_lock<std::mutex> lock(m_mutex);
    CTextureHolder* holder = FindOrLoadLocked(lock, key, name, addRef).holder;
    // Made under the lock, so the entry cannot be freed before it is referenced.
    return CTextureHandle(this, holder, &CResourceManager::OnHolderReleased);
}

void CResourceManager::KeepTexture(const std::string& name)
{
    const std::string key = NormaliseName(name);
    std::unique_lock<std::mutex> lock(m_mutex);
    SEntry& entry = FindOrLoadLocked(lock, key, name, false);
    // Raised together with the holder's count; ReleaseTexture relies on the two staying in step.
    ++entry.keptRefs;
    entry.holder->AddRef();
}

// Needs the lock held. On true the holder is gone and the caller must free `texture`, which may be
// 0 for a picture that failed to load.
bool CResourceManager::TakeUnreferencedLocked(CTextureHolder* holder, HTEXTURE& texture)
{
    // The count may have been raised again by a request that found the entry
    // between the last Release and this lock; such an entry stays.
    auto it = std::find_if(m_textures.begin(), m_textures.end(),
                           [holder](const Map::value_type& item) { return item.second.holder == holder; });
    // The order of the tests matters: the holder is read only once it is found in the map, since
    // another thread may already have deleted it.
    if (it == m_textures.end() || it->second.loading || holder->GetRefCount() != 0)
        return false;
    texture = holder->GetValue();
    m_textures.erase(it);
    delete holder;
    return true;
}

void CResourceManager::OnHolderReleased(CTextureHolder* holder)
{
    HTEXTURE texture = 0;
    bool freed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        freed = TakeUnreferencedLocked(holder, texture);
    }
    // Done after the lock is released, so other requests do not wait for the platform.
    if (freed && texture && m_hge)
        m_hge->Texture_Free(texture);
}

void CResourceManager::ReleaseTexture(const std::string& name)
{
    const std::string key = NormaliseName(name);
    HTEXTURE texture = 0;
    bool freed = false;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            auto it = m_textures.find(key);
            if (it == m_textures.end())
                return;
            if (it->second.loading)
            {
                m_loaded.wait(lock);
                continue;
            }
            // Without this test a surplus call would take away a reference that belongs to a
            // handle.
            if (it->second.keptRefs <= 0)
                return;
            --it->second.keptRefs;
            CTextureHolder* holder = it->second.holder;
            // With one kept reference and one handle the count goes from 2 to 1 here and the entry
            // stays; the handle's own release then brings it to 0 and frees it through
            // OnHolderReleased.
            if (holder->DecRef() == 0)
                freed = TakeUnreferencedLocked(holder, texture);
            break;
        }
    }
    if (freed && texture && m_hge)
        m_hge->Texture_Free(texture);
}

CFontHolder* CResourceManager::MakeSystemFont()
{
    const HTEXTURE texture = CreateSystemFontTexture(m_hge);
    auto* holder = new CFontHolder(new hgeFont(texture));
    holder->AddRef(); // never released
    return holder;
}

// One line in both logs, naming the font as the caller spelt it.
void CResourceManager::LogFontFailure(const std::string& name, const std::string& why) const
{
    const std::string line = "Font " + name + " cannot be loaded: " + why;
    if (m_hge)
        m_hge->System_Log("%s", line.c_str());
    CHtmlLog::GetInstance().Error(CHtmlLog::Escape(line));
}

CFontHandle CResourceManager::GetFont(const std::string& name, bool addRef, bool formatted)
{
    // Must be read before the next line, which inserts an empty entry for a new name; this is what
    // limits the missing-file message to one.
    const bool askedBefore = m_fonts.count(name) != 0;
    // A reference to the map's own pointer, so assigning to `slot` below fills the cache.
    CFontHolder*& slot = m_fonts[name];
    if (!slot)
    {
        if (name == SYSTEM_FONT)
        {
            slot = MakeSystemFont();
        }
        else if (platform::os::FileExists(name))
        {
            // The first request settles the kind of font: later ones for the same name get this
            // object whatever they pass in `formatted`.
            hgeFont* font = formatted ? new CFormat_hgeFont(name.c_str()) : new hgeFont(name.c_str(), false);
            if (font->GetGlyphCount() == 0)
                LogFontFailure(name, "no characters"); // cached all the same: it draws nothing
            slot = new CFontHolder(font);
            if (addRef)
                slot->AddRef();
        }
        else
        {
            if (!askedBefore)
                LogFontFailure(name, "no such file");
            return CFontHandle(); // the empty entry stays; the file is tried again next time
        }
    }
    return CFontHandle(this, slot, &CResourceManager::OnFontReleased);
}

void CResourceManager::OnFontReleased(CFontHolder*) {}

// Does not wait for a load in flight, so an entry that is still a placeholder can report 0.
int CResourceManager::GetRefCount(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_textures.find(NormaliseName(name));
    return it == m_textures.end() ? -1 : it->second.holder->GetRefCount();
}

size_t CResourceManager::GetCachedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_textures.size();
}

} // namespace Corvane
