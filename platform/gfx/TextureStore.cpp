/*
 * Keeps texture pixels in memory under numeric handles and tracks which GL names are waiting to be
 * deleted. One mutex guards the record map, the handle counter and the deletion queue, while each
 * record's lock counters govern access to its pixels after Lock has returned. No GL call is made
 * here: names are handed out through Free, TakeDeletions and Clear for the caller to delete.
 */
#include "platform/gfx/TextureStore.h"

#include <algorithm>
#include <cstring>

namespace platform::gfx
{

// Rounds up: 100 gives 128, 256 stays 256, and 1 or less gives 1. The cap at 1 << 30 keeps the
// shift from overflowing int.
int TextureStore::PowerOfTwo(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

HTEXTURE TextureStore::Create(int width, int height, const uint32_t* picture)
{
    // 0 is the failure value; handles are counted from 1.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return 0;
    // The record is filled before the mutex is taken, so a large allocation and copy do not hold
    // up other threads.
    auto record = std::make_unique<TextureRecord>();
    record->width = width;
    record->height = height;
    record->texWidth = PowerOfTwo(width);
    record->texHeight = PowerOfTwo(height);
    record->pixels.assign(size_t(record->texWidth) * size_t(record->texHeight), 0u);
    if (picture)
    {
        // Copied row by row because the widths differ: a picture 100 wide in a 128-wide record has
        // its second row read from pixel 100 and written at pixel 128.
        for (int y = 0; y < height; ++y)
            std::memcpy(record->pixels.data() + size_t(y) * size_t(record->texWidth),
                        picture + size_t(y) * size_t(width), size_t(width) * sizeof(uint32_t));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const HTEXTURE handle = next_++;
    records_.emplace(handle, std::move(record));
    return handle;
}

bool TextureStore::Free(HTEXTURE tex, unsigned& glName)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = records_.find(tex);
    if (it == records_.end())
        return false;
    glName = it->second->glName;
    // Pointers got earlier from Lock or FindLocked for this handle end with the record.
    records_.erase(it);
    return true;
}

// Does not take the mutex itself: its callers already hold it, and std::mutex cannot be locked
// twice by one thread.
TextureRecord* TextureStore::FindLocked(HTEXTURE tex)
{
    auto it = records_.find(tex);
    return it == records_.end() ? nullptr : it->second.get();
}

int TextureStore::Width(HTEXTURE tex, bool original)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const TextureRecord* r = FindLocked(tex);
    return r ? (original ? r->width : r->texWidth) : 0;
}

int TextureStore::Height(HTEXTURE tex, bool original)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const TextureRecord* r = FindLocked(tex);
    return r ? (original ? r->height : r->texHeight) : 0;
}

uint32_t* TextureStore::Lock(HTEXTURE tex, bool readOnly, int left, int top, int width, int height)
{
    std::lock_guard<std::mutex> lock(mutex_);
    TextureRecord* r = FindLocked(tex);
    if (!r || r->writeLocked || (!readOnly && r->readLocks > 0))
        return nullptr;
    if (width == 0 && height == 0)
    {
        left = top = 0;
        width = r->texWidth;
        height = r->texHeight;
    }
    // The bounds are the created size, so the padding beside the picture can be locked too.
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > r->texWidth ||
        top + height > r->texHeight)
        return nullptr;
    if (readOnly)
        ++r->readLocks;
    else
        r->writeLocked = true;
    return r->pixels.data() + size_t(top) * size_t(r->texWidth) + size_t(left);
}

bool TextureStore::Unlock(HTEXTURE tex, bool& wrote)
{
    std::lock_guard<std::mutex> lock(mutex_);
    wrote = false;
    TextureRecord* r = FindLocked(tex);
    if (!r)
        return false;
    // Lock does not let read and write locks coexist, so the record's state tells which kind is
    // being released. Only a write marks the pixels dirty.
    if (r->writeLocked)
    {
        r->writeLocked = false;
        r->dirty = true;
        wrote = true;
        return true;
    }
    if (r->readLocks > 0)
    {
        --r->readLocks;
        return true;
    }
    return false;
}

void TextureStore::QueueDeletion(unsigned glName)
{
    if (!glName)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    deletions_.push_back(glName);
}

void TextureStore::TakeDeletions(std::vector<unsigned>& out)
{
    std::lock_guard<std::mutex> lock(mutex_);
    out.insert(out.end(), deletions_.begin(), deletions_.end());
    deletions_.clear();
}

void TextureStore::Clear(std::vector<unsigned>& glNames)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [handle, record] : records_)
        if (record->glName)
            glNames.push_back(record->glName);
    // `next_` is not reset, so a handle from before Clear does not come to mean a newer texture.
    records_.clear();
    glNames.insert(glNames.end(), deletions_.begin(), deletions_.end());
    deletions_.clear();
}

} // namespace platform::gfx
