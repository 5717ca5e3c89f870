// The registrations of script classes that wait for the Lua state.
//
// Registration functions cannot run before the state exists, so they are
// queued and every entry into Lua first runs what is still waiting.
#pragma once

#include <functional>
#include <vector>

namespace Corvane
{

class CScriptBindingQueue
{
public:
    using RegistrationFunction = std::function<bool()>;

    static CScriptBindingQueue& GetInstance();

    // Appends a registration; it runs at the next entry into Lua.
    void Add(RegistrationFunction registration);

    // Runs every waiting registration in the order they were added. The queue
    // is emptied before the first one runs, so a registration that reaches the
    // state again (and so calls RunPending) finds nothing to do; one added
    // while these run waits for the next entry into Lua.
    void RunPending();

    bool IsEmpty() const { return m_pending.empty(); }

private:
    CScriptBindingQueue() = default;
    CScriptBindingQueue(const CScriptBindingQueue&) = delete;
    CScriptBindingQueue& operator=(const CScriptBindingQueue&) = delete;

    std::vector<RegistrationFunction> m_pending;
};

} // namespace Corvane
