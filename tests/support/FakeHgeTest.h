// A test fixture that installs a FakeHge for the code under test.
#pragma once

#include "support/FakeHge.h"

#include <gtest/gtest.h>

namespace testing_support
{

class FakeHgeTest : public ::testing::Test
{
protected:
    void SetUp() override { hgeOverrideForTesting(&fake); }
    void TearDown() override { hgeOverrideForTesting(nullptr); }

    FakeHge fake;
};

} // namespace testing_support
