// A test fixture that installs a FakeHge for the code under test, before the
// members of a derived fixture are made and until after they are gone.
#pragma once

#include "tests/support/FakeHge.h"

#include <gtest/gtest.h>

namespace testing_support
{

class FakeHgeTest : public ::testing::Test
{
protected:
    FakeHgeTest() { hgeOverrideForTesting(&fake); }
    ~FakeHgeTest() override { hgeOverrideForTesting(nullptr); }

    FakeHge fake;
};

} // namespace testing_support
