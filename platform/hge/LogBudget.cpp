/*
 * Entries are admitted until one does not fit; from then on even smaller ones are dropped, until
 * Reset.
 */
#include "platform/hge/LogBudget.h"

namespace platform::hge
{

LogBudget::Fit LogBudget::Spend(size_t bytes)
{
    // m_spent never exceeds m_limit, so the subtraction cannot wrap.
    if (!m_full && bytes <= m_limit - m_spent)
    {
        m_spent += bytes;
        return Fit::Write;
    }
    ++m_dropped;
    if (m_full)
        return Fit::Drop;
    m_full = true;
    return Fit::WriteNotice;
}

void LogBudget::Reset()
{
    m_spent = 0;
    m_dropped = 0;
    m_full = false;
}

} // namespace platform::hge
