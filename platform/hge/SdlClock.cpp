/*
 * Counts milliseconds from the counter value taken at construction, subtracting in whole ticks
 * before converting; a negative sleep is treated as zero.
 */
#include "platform/hge/SdlClock.h"

#include <SDL.h>

namespace platform::hge
{

SdlClock::SdlClock() : frequency_(SDL_GetPerformanceFrequency()), start_(SDL_GetPerformanceCounter()) {}

double SdlClock::NowMs()
{
    const uint64_t ticks = SDL_GetPerformanceCounter() - start_;
    return double(ticks) * 1000.0 / double(frequency_);
}

void SdlClock::SleepMs(int ms)
{
    SDL_Delay(ms > 0 ? Uint32(ms) : 0);
}

} // namespace platform::hge
