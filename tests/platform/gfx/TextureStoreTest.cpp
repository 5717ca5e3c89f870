/*
 * Checks the bookkeeping of textures held in memory: sizes, pixel layout, locking and the life of
 * handles. Create hands out a handle that the other calls take, and 0 stands for failure. The
 * store keeps two sizes for a texture, the picture's own and the larger created one that its
 * memory rows follow. Locks are counted per texture and have to be given back through Unlock,
 * which also tells whether the lock was for writing.
 */
#include "platform/gfx/TextureStore.h"

#include <gtest/gtest.h>

using platform::gfx::TextureStore;

TEST(TextureStoreTest, KeepsThePictureSizeAndTheCreatedSize)
{
    struct Case
    {
        int w, h, createdW, createdH;
    };
    // Each side is rounded up on its own to a power of two: 20 x 12 becomes 32 x 16 and 65 x 3
    // becomes 128 x 4, while 64 stays as it is.
    const Case cases[] = {
        {1, 1, 1, 1}, {20, 12, 32, 16}, {64, 64, 64, 64}, {65, 3, 128, 4}, {1024, 768, 1024, 1024}};
    TextureStore store;
    for (const auto& c : cases)
    {
        const HTEXTURE tex = store.Create(c.w, c.h);
        ASSERT_NE(tex, 0u);
        EXPECT_EQ(store.Width(tex, true), c.w);
        EXPECT_EQ(store.Height(tex, true), c.h);
        EXPECT_EQ(store.Width(tex, false), c.createdW);
        EXPECT_EQ(store.Height(tex, false), c.createdH);
    }
    // Sizes below 1 give no texture, and a handle that was never handed out has width 0.
    EXPECT_EQ(store.Create(0, 5), 0u);
    EXPECT_EQ(store.Create(5, -1), 0u);
    EXPECT_EQ(store.Width(12345, true), 0);
}

TEST(TextureStoreTest, PictureSitsTopLeftAndTheRestIsTransparent)
{
    TextureStore store;
    const uint32_t picture[3 * 2] = {1, 2, 3, 4, 5, 6};
    const HTEXTURE tex = store.Create(3, 2, picture);
    const uint32_t* p = store.Lock(tex, true, 0, 0, 0, 0);
    ASSERT_NE(p, nullptr);
    // The created width is 4, so each row of three pixels is followed by one zero pixel. A plain
    // copy of the six values would shift the second row.
    const uint32_t expected[4 * 2] = {1, 2, 3, 0, 4, 5, 6, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p[i], expected[i]) << i;
    // Starts as true to show that Unlock sets it to false after a read-only lock.
    bool wrote = true;
    EXPECT_TRUE(store.Unlock(tex, wrote));
    EXPECT_FALSE(wrote);
}

TEST(TextureStoreTest, LocksHaveRowsOfTheCreatedWidthAndShareOnlyReading)
{
    TextureStore store;
    const HTEXTURE tex = store.Create(20, 12); // created 32 x 16
    uint32_t* whole = store.Lock(tex, true, 0, 0, 0, 0);
    ASSERT_NE(whole, nullptr);
    uint32_t* part = store.Lock(tex, true, 3, 2, 4, 2); // a second read-only lock
    ASSERT_NE(part, nullptr);
    // Rows are 32 pixels apart, not the picture's 20, so pixel (3, 2) lies 2 * 32 + 3 = 67 pixels
    // in.
    EXPECT_EQ(part - whole, 2 * 32 + 3);
    EXPECT_EQ(store.Lock(tex, false, 0, 0, 0, 0), nullptr); // no writing while others read

    // Two read locks are open, so two unlocks succeed and the third has nothing left. The refused
    // write lock did not count.
    bool wrote = false;
    EXPECT_TRUE(store.Unlock(tex, wrote));
    EXPECT_TRUE(store.Unlock(tex, wrote));
    EXPECT_FALSE(store.Unlock(tex, wrote)); // nothing left to unlock

    uint32_t* w = store.Lock(tex, false, 0, 0, 0, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(store.Lock(tex, true, 0, 0, 0, 0), nullptr); // no reading while one writes
    EXPECT_TRUE(store.Unlock(tex, wrote));
    EXPECT_TRUE(wrote);

    // Rectangles outside the created size are refused.
    EXPECT_EQ(store.Lock(tex, true, 30, 0, 4, 1), nullptr);
    // 15 + 2 = 17 passes the created height of 16.
    EXPECT_EQ(store.Lock(tex, true, 0, 15, 1, 2), nullptr);
    EXPECT_EQ(store.Lock(tex, true, -1, 0, 1, 1), nullptr);
    // 28 + 4 = 32 and 15 + 1 = 16 just reach the edges. The area lies outside the 20 x 12 picture
    // but inside the created size, which is the one that limits locks.
    EXPECT_NE(store.Lock(tex, true, 28, 15, 4, 1), nullptr);
}

TEST(TextureStoreTest, FreedHandlesAreNeverReused)
{
    TextureStore store;
    const HTEXTURE a = store.Create(4, 4);
    // Any value but 0 will do, to show that Free writes to it.
    unsigned glName = 7;
    EXPECT_TRUE(store.Free(a, glName));
    EXPECT_EQ(glName, 0u); // never uploaded
    EXPECT_FALSE(store.Free(a, glName));
    const HTEXTURE b = store.Create(4, 4);
    // A stale handle must not reach a later texture, so the new one gets another value and the old
    // one reads as unknown.
    EXPECT_NE(a, b);
    EXPECT_EQ(store.Width(a, false), 0);

    store.QueueDeletion(5);
    store.QueueDeletion(0); // nothing to delete
    std::vector<unsigned> names;
    store.TakeDeletions(names);
    EXPECT_EQ(names, std::vector<unsigned>{5});
    // Cleared by hand, so that the second call shows the queue was emptied by the first.
    names.clear();
    store.TakeDeletions(names);
    EXPECT_TRUE(names.empty());
}
