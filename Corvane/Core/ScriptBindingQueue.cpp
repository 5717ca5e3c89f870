/*
 * Keeps registrations in one shared list until RunPending takes them all out and calls each once;
 * one that throws is reported and not queued again.
 */
#include "Corvane/Core/ScriptBindingQueue.h"

#include "Corvane/Core/HtmlEscape.h"
#include "Corvane/Core/HtmlLog.h"

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

namespace Corvane
{

namespace
{

// Swallows its own failures: an exception leaving here would end the loop in RunPending and lose
// the registrations not yet run.
void Report(const char* what)
{
    try
    {
        std::string text = std::string("Script class registration failed: ") + what;
        std::fprintf(stderr, "%s\n", text.c_str());
        CHtmlLog::GetInstance().Error(EscapeHtml(text));
    }
    catch (...)
    {
    }
}

} // namespace

CScriptBindingQueue& CScriptBindingQueue::GetInstance()
{
    static CScriptBindingQueue instance;
    return instance;
}

void CScriptBindingQueue::Add(RegistrationFunction registration)
{
    // An empty function would throw when called, so it is never queued.
    if (registration)
        m_pending.push_back(std::move(registration));
}

void CScriptBindingQueue::RunPending()
{
    if (m_pending.empty())
        return;
    std::vector<RegistrationFunction> running;
    // The loop walks a local list, so an Add during it cannot invalidate the iteration.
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
            Report(e.what());
        }
        catch (...)
        {
            Report("unknown exception");
        }
    }
}

} // namespace Corvane
