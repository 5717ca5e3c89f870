// The process-wide cache of textures by name. Every user holds a counted
// handle; a texture is loaded on the first request and freed when its last
// handle and the cache's own "keep" references are gone.
//
// Names that differ only in letter case, in "/" against "\" or in repeated
// separators are one entry; a picture is read from the file as its first
// caller spelt it (found by the path helper), not from the lower-cased key.
// The texture side may be used from any thread (the preload worker loads
// through it). A picture is decoded outside the cache lock; a request for a
// name whose load is in flight waits for that load instead of starting another.
//
// Fonts are kept by their name exactly as given, main thread only, in a map of
// their own. Once made, a font stays for the rest of the run; a name whose
// file does not exist gives an empty handle and is tried again next time. The
// built-in "SystemFont" needs no file.
#pragma once

#include "Corvane/Resources/ValueHolderPointer.h"
#include "platform/hge/hge.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <unordered_map>

class hgeFont;

namespace Corvane
{

class CResourceManager;
using CTextureHolder = CValueHolder<HTEXTURE>;
using CTextureHandle = CValueHolderPointer<HTEXTURE, CResourceManager>;
using CFontHolder = CValueHolder<hgeFont*>;
using CFontHandle = CValueHolderPointer<hgeFont*, CResourceManager>;

class CResourceManager
{
public:
    // The process-wide cache, made on first use over the shared platform interface.
    static CResourceManager& GetInstance();
    // Tests point GetInstance at their own cache (nullptr restores the real one).
    static void SetInstanceForTesting(CResourceManager* instance);

    explicit CResourceManager(HGE* hge);
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;
    // Frees what is still cached. The process-wide cache is never destroyed.
    ~CResourceManager();

    // A handle on the named texture, loaded by TextureLoad when not cached. A
    // picture that cannot be loaded is cached as 0 like any other value. With
    // `addRef` a newly made entry gets one reference of the cache's own, which
    // only ReleaseTexture drops; for an existing entry it has no effect.
    CTextureHandle GetTexture(const std::string& name, bool addRef = false);

    // Loads the texture when needed and always takes one reference of the
    // cache's own, which the caller gives back with ReleaseTexture exactly once.
    // For callers that must know which references they hold (the preloader).
    void KeepTexture(const std::string& name);

    // Drops one of the cache's own references of the named texture and frees it
    // when nothing refers to it any more. An uncached name, or one without a
    // reference of the cache's own, does nothing: a handle's reference is never
    // taken away from it.
    void ReleaseTexture(const std::string& name);

    // A handle on the named font, read from its file on the first request: a
    // colour-tag font (CFormat_hgeFont) when `formatted`, else a plain one.
    // `addRef` gives a new entry one reference of the cache's own. "SystemFont"
    // is the built-in font. A file that does not exist gives an empty handle.
    // A font that cannot be loaded (no such file, or no characters in it) is
    // logged once, in both logs, under the name as given.
    CFontHandle GetFont(const std::string& name, bool addRef = false, bool formatted = false);

    // The name of the built-in font.
    static constexpr const char* SYSTEM_FONT = "SystemFont";

    // The cache key of a name: single "/" separators, ASCII lower case.
    static std::string NormaliseName(const std::string& name);

    // Diagnostics: references of a cached name (-1 when not cached) and the
    // number of entries.
    int GetRefCount(const std::string& name) const;
    size_t GetCachedCount() const;

private:
    struct SEntry
    {
        CTextureHolder* holder = nullptr;
        int keptRefs = 0; // the cache's own references among the holder's count
        bool loading = false;
    };
    using Map = std::unordered_map<std::string, SEntry>;

    // Returns the entry with the lock held, loading it first when needed from
    // the file `name` (the caller's spelling of `key`).
    SEntry& FindOrLoadLocked(std::unique_lock<std::mutex>& lock, const std::string& key,
                             const std::string& name, bool addRef);
    // Called by the last handle's Release.
    void OnHolderReleased(CTextureHolder* holder);
    // Removes `holder` from the map when its count is still 0; returns its texture to free.
    bool TakeUnreferencedLocked(CTextureHolder* holder, HTEXTURE& texture);

    // Fonts stay cached when their last handle goes.
    void OnFontReleased(CFontHolder* holder);
    CFontHolder* MakeSystemFont();
    void LogFontFailure(const std::string& name, const std::string& why) const;

    HGE* m_hge;
    Map m_textures;
    std::unordered_map<std::string, CFontHolder*> m_fonts; // main thread only
    mutable std::mutex m_mutex;
    std::condition_variable m_loaded;
};

} // namespace Corvane
