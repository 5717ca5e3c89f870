/*
 * Drives a preloader that holds named groups of pictures and loads them into the shared cache one
 * at a time. Most tests start it without a worker thread and call the load step and the purge by
 * hand, so their results do not depend on timing; the last ones run a real worker beside the main
 * thread. A group ages by one at a purge and is dropped when its age has already reached the purge
 * distance, giving back the references its loads took. The preloader works on a cache passed in by
 * reference, which must outlive it.
 */
#include "Corvane/Graphics/ResourcePreloadManager.h"

#include "Corvane/Graphics/ResourceManager.h"
#include "tests/support/FakeHge.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

using Corvane::CResourceManager;
using Corvane::CResourcePreloadManager;
using Corvane::CTextureHandle;
using testing_support::FakeHge;
using testing_support::TempFolder;

namespace
{

class PreloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hge.anyPicture = FakeHge::MakePicture(4, 4, 0xFFFFFFFF);
        for (const char* name : {"x.png", "y.png", "z.png", "w.png"})
            folder.Write(std::string("pics/") + name);
    }
    std::string Pic(const std::string& name) const { return folder.Path() + "/pics/" + name; }

    FakeHge hge;
    TempFolder folder;
    CResourceManager cache{&hge};
};

// An empty list registers nothing, and group names match without regard to case or slash
// direction. The load steps at the end prove that the second list was ignored: "x.png" loads, then
// nothing is left.
TEST_F(PreloadTest, GroupsAreRegisteredOnceByNormalisedName)
{
    CResourcePreloadManager preloader(&hge, cache, false);
    preloader.PreloadTextures("Level\\One", {});
    EXPECT_EQ(preloader.GetGroupCount(), 0u);
    preloader.PreloadTextures("Level\\One", {Pic("x.png")});
    preloader.PurgeOldGroups();
    EXPECT_EQ(preloader.GetGroupAge("level/one"), 1);
    preloader.PreloadTextures("LEVEL/one", {Pic("y.png"), Pic("z.png")}); // known: age 0, names not added
    EXPECT_EQ(preloader.GetGroupCount(), 1u);
    EXPECT_EQ(preloader.GetGroupAge("level/one"), 0);
    EXPECT_TRUE(preloader.LoadNextTexture());
    EXPECT_FALSE(preloader.LoadNextTexture());
}

// A group survives as many purges as the distance and goes on the next: at distance 4 its age
// climbs through 1, 2, 3 and 4, and the fifth purge drops it. Distance 0 behaves as 1, so both
// take two purges.
TEST_F(PreloadTest, PurgeDistance)
{
    struct Case
    {
        unsigned distance;
        int purgesUntilGone;
    };
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{4, 5}})
    {
        CResourcePreloadManager preloader(&hge, cache, false);
        preloader.SetDistanceToPurge(c.distance);
        preloader.PreloadTextures("old", {Pic("x.png")});
        int purges = 0;
        // Ten rounds bound the loop in case "old" is never dropped. A newer group with age 0 is
        // registered before each purge, so "old" is judged beside fresh ones; a negative age means
        // it is gone.
        while (preloader.GetGroupCount() > 0 && purges < 10)
        {
            preloader.PreloadTextures("fresh" + std::to_string(purges), {Pic("y.png")});
            preloader.ResetGroupAge("fresh" + std::to_string(purges));
            preloader.PurgeOldGroups();
            ++purges;
            if (preloader.GetGroupAge("old") < 0)
                break;
        }
        EXPECT_EQ(purges, c.purgesUntilGone) << "distance " << c.distance;
    }
}

// A texture in use by a sprite and in two groups, one of its entries made
// earlier with the cache's keep flag by someone else: each purge gives back
// only the preloader's own reference.
TEST_F(PreloadTest, ReferenceCountsUnderPurge)
{
    CResourcePreloadManager preloader(&hge, cache, false);
    preloader.SetDistanceToPurge(1);
    const CTextureHandle inUse = cache.GetTexture(Pic("x.png"), true); // handle + keep = 2
    ASSERT_EQ(cache.GetRefCount(Pic("x.png")), 2);

    preloader.PreloadTextures("a", {Pic("x.png"), Pic("y.png")});
    while (preloader.LoadNextTexture())
    {
    }
    preloader.PurgeOldGroups(); // both groups age 1
    // "b" starts at age 0 while "a" is already at 1, so the two leave on different purges. "X.PNG"
    // leads to the same cache entry as "x.png".
    preloader.PreloadTextures("b", {Pic("X.PNG")});
    while (preloader.LoadNextTexture())
    {
    }
    // The 4 are the handle, the keep flag and one reference from each group; "y.png" has just the
    // one from "a".
    EXPECT_EQ(cache.GetRefCount(Pic("x.png")), 4);
    EXPECT_EQ(cache.GetRefCount(Pic("y.png")), 1);

    preloader.PurgeOldGroups(); // "a" goes
    EXPECT_EQ(preloader.GetGroupCount(), 1u);
    EXPECT_EQ(cache.GetRefCount(Pic("x.png")), 3);
    EXPECT_EQ(cache.GetRefCount(Pic("y.png")), -1);

    preloader.PurgeOldGroups(); // "b" goes
    EXPECT_EQ(preloader.GetGroupCount(), 0u);
    EXPECT_EQ(cache.GetRefCount(Pic("x.png")), 2);
    EXPECT_NE(inUse.GetValue(), 0u);
    cache.ReleaseTexture(Pic("x.png")); // the other user's keep reference still works
    EXPECT_EQ(cache.GetRefCount(Pic("x.png")), 1);
}

TEST_F(PreloadTest, WithoutAWorkerNothingLoadsAndPurgeReleasesNothing)
{
    CResourcePreloadManager preloader(&hge, cache, false);
    EXPECT_FALSE(preloader.HasWorker());
    preloader.SetFPSBufferSize(0);
    preloader.PreloadTextures("a", {Pic("x.png")});
    preloader.ScheduleLoading();
    // Twenty seconds pass, well over the default delay of 3, so it is the lack of a worker that
    // holds loading back.
    for (int i = 0; i < 20; ++i)
        preloader.Update(1.0f);
    EXPECT_EQ(preloader.GetLoadedCount("a"), 0u);
    preloader.SetDistanceToPurge(1);
    // The group goes on the second purge. Its picture was never loaded, so there is no reference
    // to give back for it.
    preloader.PurgeOldGroups();
    preloader.PurgeOldGroups();
    EXPECT_EQ(preloader.GetGroupCount(), 0u);
    EXPECT_EQ(cache.GetCachedCount(), 0u);
    EXPECT_TRUE(hge.loadedNames.empty());
}

// An update adds one sample until the buffer is full. The default size is 10, so twelve updates
// leave 10.
TEST_F(PreloadTest, FrameRateSamples)
{
    CResourcePreloadManager preloader(&hge, cache, false);
    for (int i = 0; i < 12; ++i)
        preloader.Update(0.0f);
    EXPECT_EQ(preloader.GetSampleCount(), 10u);
    preloader.SetFPSBufferSize(4); // lowering the size shrinks the queue
    EXPECT_EQ(preloader.GetSampleCount(), 4u);
    preloader.Update(0.0f);
    EXPECT_EQ(preloader.GetSampleCount(), 4u);
}

// The delay falls by the time passed and stops at zero: 3 - 1 = 2, then 2 - 5 is held at 0.
// Setting the load delay also changes the running countdown at once.
TEST_F(PreloadTest, DelayCountsDownToZero)
{
    CResourcePreloadManager preloader(&hge, cache, false);
    preloader.ScheduleLoading();
    EXPECT_TRUE(preloader.IsPending());
    EXPECT_FLOAT_EQ(preloader.GetDelay(), 3.0f);
    preloader.Update(1.0f);
    EXPECT_FLOAT_EQ(preloader.GetDelay(), 2.0f);
    preloader.Update(5.0f);
    EXPECT_FLOAT_EQ(preloader.GetDelay(), 0.0f);
    preloader.SetThreadResourceLoadDelay(0.5f);
    EXPECT_FLOAT_EQ(preloader.GetDelay(), 0.5f);
}

// The limits are exclusive byte counts: a PNG of 499999 bytes passes and one of 500000 does not.
// Endings match in either case, subfolders are searched, and the names come back normalised.
TEST_F(PreloadTest, ParseFolderChoosesPicturesUnderTheLimits)
{
    folder.Write("scan/big.png", std::string(500000, 'x'));
    folder.Write("scan/fits.png", std::string(499999, 'x'));
    folder.Write("scan/Upper.PNG", "x");
    folder.Write("scan/photo.JPEG", std::string(1000, 'x'));
    folder.Write("scan/huge.jpg", std::string(300000, 'x'));
    folder.Write("scan/sub/deep.dds", "x");
    folder.Write("scan/notes.txt", "x");
    folder.Write("scan/a.bmp", "x");
    CResourcePreloadManager preloader(&hge, cache, false);
    const std::string scan = CResourceManager::NormaliseName(folder.Path() + "/scan");
    // Listings are sorted byte-wise, so "Upper.PNG" comes first.
    const std::vector<std::string> expected = {scan + "/upper.png", scan + "/fits.png", scan + "/photo.jpeg",
                                               scan + "/sub/deep.dds"};
    EXPECT_EQ(preloader.ParseFolder(folder.Path() + "/scan"), expected);
    EXPECT_TRUE(preloader.ParseFolder("").empty());
    EXPECT_TRUE(preloader.ParseFolder(folder.Path() + "/none").empty());
    // With a limit of 2 the one-byte PNG still passes. A limit of 0 shuts a format out, since no
    // size is below it.
    preloader.SetMaxSizePNG(2);
    preloader.SetMaxSizeJPG(0);
    preloader.SetMaxSizeDDS(0);
    EXPECT_EQ(preloader.ParseFolder(folder.Path() + "/scan"), std::vector<std::string>{scan + "/upper.png"});
}

// A folder named with a trailing or doubled separator lists the names the
// scene itself uses, and a folder reached twice through directory links (a
// link loop, or two links to one folder) is listed once.
TEST_F(PreloadTest, ParseFolderListsEveryPictureOnce)
{
    folder.Write("Scene1/a.png");
    folder.Write("Scene1/Sub/b.png");
    folder.Write("Other/c.png");
    // A relative link target is resolved from the folder that holds the link, so ".." leads back
    // to Scene1 and makes a loop.
    ASSERT_EQ(::symlink("..", (folder.Path() + "/Scene1/Sub/loop").c_str()), 0);
    ASSERT_EQ(::symlink("../Other", (folder.Path() + "/Scene1/link1").c_str()), 0);
    ASSERT_EQ(::symlink("../Other", (folder.Path() + "/Scene1/link2").c_str()), 0);
    CResourcePreloadManager preloader(&hge, cache, false);
    const std::string scene = CResourceManager::NormaliseName(folder.Path() + "/Scene1");
    // Capital "S" sorts before the small letters, so "Sub" is listed first. "link1" comes before
    // "link2" and claims the folder they share.
    const std::vector<std::string> expected = {scene + "/sub/b.png", scene + "/a.png",
                                               scene + "/link1/c.png"};
    for (const std::string& spelling : {folder.Path() + "/Scene1", folder.Path() + "/Scene1/",
                                        folder.Path() + "//Scene1//", folder.Path() + "\\scene1\\"})
        EXPECT_EQ(preloader.ParseFolder(spelling), expected) << spelling;
    // The scene's own spelling of a picture is the same cache entry.
    EXPECT_EQ(CResourceManager::NormaliseName(folder.Path() + "/Scene1/A.png"), scene + "/a.png");
}

// Steps the main thread until the worker has loaded `count` textures of the
// group (bounded; the worker only needs a few updates per texture).
bool RunUntilLoaded(CResourcePreloadManager& preloader, const std::string& group, size_t count)
{
    // At half a second per update the default delay of 3 is used up after six rounds. The sleep
    // gives the worker time to run, and 20000 rounds of it allow at least four seconds before
    // giving up.
    for (int i = 0; i < 20000 && preloader.GetLoadedCount(group) < count; ++i)
    {
        preloader.Update(0.5f);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return preloader.GetLoadedCount(group) == count;
}

TEST_F(PreloadTest, WorkerLoadsWhenTheGatePasses)
{
    CResourcePreloadManager preloader(&hge, cache, true);
    ASSERT_TRUE(preloader.HasWorker());
    preloader.PreloadTextures("a", {Pic("x.png"), Pic("y.png"), Pic("missing.png")});
    preloader.ScheduleLoading();
    EXPECT_TRUE(RunUntilLoaded(preloader, "a", 3));
    EXPECT_EQ(cache.GetRefCount(Pic("x.png")), 1);
    EXPECT_EQ(cache.GetRefCount(Pic("missing.png")), 1); // cached as 0, still marked loaded
    // With the worker stopped, two purges at distance 1 age the group and then drop it. That
    // returns its three references, the one for the missing picture included.
    preloader.Stop();
    preloader.SetDistanceToPurge(1);
    preloader.PurgeOldGroups();
    preloader.PurgeOldGroups();
    EXPECT_EQ(cache.GetCachedCount(), 0u);
}

TEST_F(PreloadTest, SlowFrameRateKeepsTheWorkerAsleep)
{
    hge.fpsValue = 40; // not above the threshold
    CResourcePreloadManager preloader(&hge, cache, true);
    preloader.PreloadTextures("a", {Pic("x.png")});
    preloader.ScheduleLoading();
    // These updates add up to 25 seconds, far past the delay, so the frame rate alone keeps the
    // picture from loading.
    for (int i = 0; i < 50; ++i)
        preloader.Update(0.5f);
    preloader.Stop();
    EXPECT_EQ(preloader.GetLoadedCount("a"), 0u);
}

// Worker loading while the main thread registers, purges and uses the same
// textures: afterwards nothing is left in the cache.
TEST_F(PreloadTest, WorkerAndMainThreadStress)
{
    {
        CResourcePreloadManager preloader(&hge, cache, true);
        preloader.SetFPSBufferSize(0);
        preloader.SetDistanceToPurge(1);
        const std::vector<std::string> names = {Pic("x.png"), Pic("y.png"), Pic("z.png"), Pic("w.png")};
        for (int round = 0; round < 300; ++round)
        {
            // Seven group names are used in turn, so a name comes back both while its group is
            // still registered and after a purge has dropped it.
            const std::string group = "g" + std::to_string(round % 7);
            preloader.PreloadTextures(group,
                                      {names[round % 4], names[(round + 1) % 4], names[(round + 3) % 4]});
            preloader.ResetGroupAge(group);
            preloader.ScheduleLoading();
            // ScheduleLoading starts the delay, so zeroing it has to come afterwards.
            preloader.SetThreadResourceLoadDelay(0.0f);
            for (int frame = 0; frame < 5; ++frame)
            {
                preloader.Update(0.4f);
                const CTextureHandle h = cache.GetTexture(names[(round + frame) % 4]);
                std::this_thread::yield();
            }
            if (round % 3 == 0)
                preloader.PurgeOldGroups();
        }
        preloader.Stop();
        // The first purge brings a group of age 0 to 1 and the second drops it, so two are needed
        // to empty the list.
        preloader.PurgeOldGroups();
        preloader.PurgeOldGroups();
        EXPECT_EQ(preloader.GetGroupCount(), 0u);
    }
    EXPECT_EQ(cache.GetCachedCount(), 0u);
    EXPECT_EQ(hge.LiveTextures(), 0u);
}

} // namespace
