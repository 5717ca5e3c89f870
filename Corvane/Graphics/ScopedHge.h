// The shared platform interface for the length of one call: taken on
// construction, given back on destruction. May be null (no platform).
#pragma once

#include "platform/hge/hge.h"

namespace Corvane
{

class CScopedHge
{
public:
    CScopedHge() : m_hge(hgeCreate(HGE_VERSION)) {}
    ~CScopedHge()
    {
        if (m_hge)
            m_hge->Release();
    }
    CScopedHge(const CScopedHge&) = delete;
    CScopedHge& operator=(const CScopedHge&) = delete;

    HGE* get() const { return m_hge; }
    HGE* operator->() const { return m_hge; }
    explicit operator bool() const { return m_hge != nullptr; }

private:
    HGE* m_hge;
};

} // namespace Corvane
