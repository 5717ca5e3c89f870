/*
 * Marks the shared record ended when its object goes, and frees it with the last reference,
 * whichever side lets go last.
 */
#include "Corvane/Core/HandleTarget.h"

namespace Corvane
{

CHandleTarget::~CHandleTarget()
{
    EndHandles();
    Release(m_life);
}

void CHandleTarget::EndHandles(const std::string& name) noexcept
{
    if (m_ended)
        return;
    m_ended = true;
    if (!m_life)
        return;
    m_life->ended = true;
    try
    {
        m_life->name = name;
    }
    catch (...)
    {
        // Without its name a report still names the class.
    }
}

CHandleTarget::SLife* CHandleTarget::ShareLife() const
{
    if (!m_life)
    {
        m_life = new SLife;
        // A first handle made after the end must find the object gone too; EndHandles had no
        // record to mark then.
        m_life->ended = m_ended;
    }
    ++m_life->count;
    return m_life;
}

void CHandleTarget::Release(SLife* life) noexcept
{
    if (life && --life->count == 0)
        delete life;
}

} // namespace Corvane
