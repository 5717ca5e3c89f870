// For the tests that choose OpenAL's settings (no output at all, or the wave
// file output): OpenAL reads them when the process first opens an output and
// keeps them for the rest of the process.
#pragma once

#include "platform/audio/openal/OpenAlDevice.h"

#include <gtest/gtest.h>

namespace testsupport
{

// True when nothing in the process has opened an OpenAL output yet and this
// is the process's only test, so that the settings it chooses hold for it and
// leave no other test without its sound.
inline bool OpenAlSettingsAreThisTestsAlone()
{
    return !platform::audio::OpenAlDevice::WasOpened() &&
           ::testing::UnitTest::GetInstance()->test_to_run_count() == 1;
}

} // namespace testsupport
