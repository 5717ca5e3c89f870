/*
 * Admit counts the copies from each place and tells the caller whether to write the message,
 * report how many were left out, or do neither. Admit and TakeLeftOut share the counts: whichever
 * hands one over sets it to 0 and restarts its time.
 */
#include "platform/hge/RepeatFilter.h"

#include <algorithm>
#include <chrono>

namespace platform::hge
{

double RepeatFilter::SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

RepeatFilter::RepeatFilter(Clock clock) : m_clock(std::move(clock)) {}

RepeatFilter::Verdict RepeatFilter::Admit(const std::string& place)
{
    const double now = m_clock();
    auto found = m_places.find(place);
    if (found == m_places.end())
    {
        if (m_places.size() >= MAX_PLACES)
        {
            // Only places with nothing counted are forgotten; erasing the others would lose counts
            // not yet told.
            for (auto it = m_places.begin(); it != m_places.end();)
                it = it->second.leftOut == 0 ? m_places.erase(it) : std::next(it);
            if (m_places.size() >= MAX_PLACES)
                return Verdict{}; // every place has a count waiting: written, not remembered
        }
        found = m_places.emplace(place, SPlace{}).first;
        found->second.order = m_nextOrder++;
    }
    SPlace& p = found->second;
    Verdict verdict;
    if (p.copies < FULL_COPIES)
    {
        ++p.copies;
        p.since = now;
        return verdict;
    }
    verdict.write = false;
    ++p.leftOut;
    // With full copies at 0, 1 and 2 s and repeats at 4 and 8 s, the one at 4 s is only counted (2
    // s passed), and the one at 8 s reports 2 left out over 6 s.
    if (now - p.since >= REPORT_SECONDS)
    {
        verdict.leftOut = p.leftOut;
        verdict.seconds = now - p.since;
        p.leftOut = 0;
        p.since = now;
    }
    return verdict;
}

std::vector<RepeatFilter::LeftOut> RepeatFilter::TakeLeftOut()
{
    const double now = m_clock();
    std::vector<std::pair<unsigned long, LeftOut>> counted;
    for (auto& [place, p] : m_places)
        if (p.leftOut > 0)
        {
            counted.push_back({p.order, LeftOut{place, p.leftOut, now - p.since}});
            p.leftOut = 0;
            p.since = now;
        }
    // The map keeps no order, so places are sorted by the number they got on entering it.
    std::sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<LeftOut> out;
    out.reserve(counted.size());
    for (auto& c : counted)
        out.push_back(std::move(c.second));
    return out;
}

void RepeatFilter::Clear()
{
    m_places.clear();
}

} // namespace platform::hge
