#include "platform/hge/RepeatFilter.h"

#include <gtest/gtest.h>

#include <string>

using platform::hge::RepeatFilter;

namespace
{

class RepeatFilterTest : public ::testing::Test
{
protected:
    double now = 100.0;
    RepeatFilter filter{[this] { return now; }};
};

} // namespace

// A message that keeps coming from one place, once a frame for a minute:
// the first few written, then one count every few seconds, each telling how
// many were left out since the last, the counts adding up to all the others.
TEST_F(RepeatFilterTest, AMessageEveryFrameIsCountedAfterTheFirstFew)
{
    unsigned written = 0, reports = 0;
    unsigned long counted = 0;
    const int frames = 60 * 60;
    for (int i = 0; i < frames; ++i)
    {
        const RepeatFilter::Verdict v = filter.Admit("script.lua:12");
        written += v.write;
        if (v.leftOut > 0)
        {
            ++reports;
            counted += v.leftOut;
            EXPECT_GE(v.seconds, RepeatFilter::REPORT_SECONDS);
        }
        now += 1.0 / 60;
    }
    EXPECT_EQ(written, RepeatFilter::FULL_COPIES);
    EXPECT_LE(reports, unsigned(60 / RepeatFilter::REPORT_SECONDS));
    EXPECT_GE(reports, unsigned(60 / RepeatFilter::REPORT_SECONDS) - 1);
    const auto left = filter.TakeLeftOut();
    ASSERT_LE(left.size(), 1u);
    counted += left.empty() ? 0 : left[0].count;
    EXPECT_EQ(counted + written, unsigned(frames));
    EXPECT_TRUE(filter.TakeLeftOut().empty());
}

TEST_F(RepeatFilterTest, PlacesAreCountedApartAndTheRestIsHandedOverInOrder)
{
    for (const char* place : {"b", "a", "c"})
        for (unsigned i = 0; i < RepeatFilter::FULL_COPIES; ++i)
            EXPECT_TRUE(filter.Admit(place).write) << place;
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(filter.Admit("a").write);
    EXPECT_FALSE(filter.Admit("b").write);
    const auto left = filter.TakeLeftOut();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].place, "b");
    EXPECT_EQ(left[0].count, 1u);
    EXPECT_EQ(left[1].place, "a");
    EXPECT_EQ(left[1].count, 2u);
    // Still repeats afterwards: counted, not written again.
    EXPECT_FALSE(filter.Admit("a").write);

    filter.Clear();
    EXPECT_TRUE(filter.Admit("a").write);
    EXPECT_TRUE(filter.TakeLeftOut().empty());
}

// However many places come, the filter keeps a bounded number; a place with
// a count waiting is never forgotten, so no count is lost.
TEST_F(RepeatFilterTest, ManyPlacesStayBoundedAndKeepTheirCounts)
{
    for (unsigned i = 0; i <= RepeatFilter::FULL_COPIES; ++i)
        filter.Admit("kept");
    for (size_t i = 0; i < 10 * RepeatFilter::MAX_PLACES; ++i)
        EXPECT_TRUE(filter.Admit("place " + std::to_string(i)).write);
    now += RepeatFilter::REPORT_SECONDS;
    const RepeatFilter::Verdict v = filter.Admit("kept");
    EXPECT_FALSE(v.write);
    EXPECT_EQ(v.leftOut, 2u);
}
