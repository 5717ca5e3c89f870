/*
 * Checks how a device name and its parameters choose an audio output, and that devices do not
 * depend on each other. A table pairs each request with the name the opened device must report, or
 * with null where opening must fail. A second test closes one of two devices and goes on using the
 * other.
 */
#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

using namespace platform::audio;

namespace
{

TEST(AudioDeviceTest, OpensByName)
{
    struct Case
    {
        const char* name;
        const char* parameters;
        const char* opened; // nullptr: no device
    };
    const Case cases[] = {
        {"", "global=false", "openal"}, {"autodetect", "", "openal"},
        {"openal", "", "openal"},       {"null", "", "null"},
        {"directsound", "", nullptr},   {"openal", "device=No Such Output", nullptr},
    };
    for (const Case& c : cases)
    {
        AudioDevicePtr device = OpenDevice(c.name, c.parameters);
        if (!c.opened)
            EXPECT_EQ(device, nullptr) << c.name;
        else
        {
            ASSERT_NE(device, nullptr) << c.name;
            EXPECT_STREQ(device->GetName(), c.opened);
        }
    }
}

TEST(AudioDeviceTest, TwoDevicesAtOnce)
{
    AudioDevicePtr first = OpenDevice("");
    AudioDevicePtr second = OpenDevice("");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first.reset();
    // A null source yields no stream.
    EXPECT_EQ(second->OpenSound(nullptr, false), nullptr);
}

} // namespace
