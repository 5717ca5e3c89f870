// Until the platform library defines hgeCreate, test programs that only use
// the fake get these weak stand-ins; a real definition replaces them at link
// time. Include from exactly one test source.
#pragma once

#include "hge.h"

namespace testing_support
{
inline HGE*& StandInOverride()
{
    static HGE* instance = nullptr;
    return instance;
}
} // namespace testing_support

__attribute__((weak)) HGE* hgeCreate(int)
{
    return testing_support::StandInOverride();
}

__attribute__((weak)) void hgeOverrideForTesting(HGE* instance)
{
    testing_support::StandInOverride() = instance;
}
