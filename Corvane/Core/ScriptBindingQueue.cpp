#include "ScriptBindingQueue.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace Corvane
{

CScriptBindingQueue& CScriptBindingQueue::GetInstance()
{
    static CScriptBindingQueue instance;
    return instance;
}

void CScriptBindingQueue::Add(RegistrationFunction registration)
{
    if (registration)
        m_pending.push_back(std::move(registration));
}

void CScriptBindingQueue::RunPending()
{
    if (m_pending.empty())
        return;
    std::vector<RegistrationFunction> running;
    running.swap(m_pending);
    for (const RegistrationFunction& registration : running)
    {
        // A failing registration leaves its classes out; the others still run.
        try
        {
            registration();
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "Script class registration failed: %s\n", e.what());
        }
        catch (...)
        {
            std::fprintf(stderr, "Script class registration failed\n");
        }
    }
}

} // namespace Corvane
