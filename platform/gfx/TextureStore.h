// Texture records: decoded ARGB pixels at the created (power-of-two) size with
// the picture's own size beside it, and the GL texture made from them.
//
// Records are made and freed on any thread; GL objects are made, updated and
// deleted only by the renderer on the thread that owns the context. A record
// freed elsewhere leaves its GL name in a queue the renderer empties.
#pragma once

#include "platform/hge/hge.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform::gfx
{

struct TextureRecord
{
    int width = 0, height = 0;       // the picture's own size
    int texWidth = 0, texHeight = 0; // as created: powers of two
    std::vector<uint32_t> pixels;    // texWidth * texHeight, rows top to bottom
    unsigned glName = 0;             // 0 until the renderer uploads it
    bool dirty = true;               // pixels changed since the upload
    int readLocks = 0;
    bool writeLocked = false;
};

class TextureStore
{
public:
    static int PowerOfTwo(int n);

    // A record of the given picture size, transparent; pixels of the picture (w*h,
    // rows top to bottom) are copied into its top left when given.
    HTEXTURE Create(int width, int height, const uint32_t* picture = nullptr);
    // Frees the record; its GL name (if any) is handed back for deletion.
    bool Free(HTEXTURE tex, unsigned& glName);

    int Width(HTEXTURE tex, bool original);
    int Height(HTEXTURE tex, bool original);

    // Rows have the created width. Several read-only locks may be held at once; a write
    // lock only when no other lock is held. nullptr when the lock is refused.
    uint32_t* Lock(HTEXTURE tex, bool readOnly, int left, int top, int width, int height);
    // True when a lock was released; `wrote` tells whether it was a write lock.
    bool Unlock(HTEXTURE tex, bool& wrote);

    // For the renderer: the record under the store's lock (held by the caller through Mutex()).
    std::mutex& Mutex() { return mutex_; }
    TextureRecord* FindLocked(HTEXTURE tex);
    template <typename F>
    void ForEachLocked(F&& f)
    {
        for (auto& [handle, record] : records_)
            f(handle, *record);
    }

    // GL names of records freed away from the GL thread.
    void QueueDeletion(unsigned glName);
    void TakeDeletions(std::vector<unsigned>& out);

    // Frees every record; the GL names are appended to `glNames`.
    void Clear(std::vector<unsigned>& glNames);

private:
    std::mutex mutex_;
    std::unordered_map<HTEXTURE, std::unique_ptr<TextureRecord>> records_;
    HTEXTURE next_ = 1;
    std::vector<unsigned> deletions_;
};

} // namespace platform::gfx
