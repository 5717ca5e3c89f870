// The order in which the script classes are registered: one explicit table,
// numbered rows, base classes before the classes derived from them (the
// binding library needs a base registered first). Each row's function lives
// beside its class. The layers that compose classes add their rows by number
// before the Lua state is first used: the framework's through
// AddFrameworkScriptRows (Corvane/Runtime/FrameworkScriptRows.h, called by the
// engine), the game's through its own function. Rows are queued in number
// order, so the game's rows fall between the framework's where their numbers
// say.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Corvane
{

class CScriptRegistrationTable
{
public:
    struct SRow
    {
        int number;
        std::string classes; // what the row registers, for reading and for logs
        std::function<bool()> registration;
    };

    // The rows added so far, sorted by number.
    static std::vector<SRow> Rows();

    // Rows of a layer's classes. Added after the rows were queued, they are
    // queued at once (after everything queued so far).
    static void AddRows(std::vector<SRow> rows);

    // Hands every row, in number order, to CScriptBindingQueue; only the
    // first call does anything. The script manager calls it when it creates
    // the state, so the rows run at the first entry into Lua.
    static void QueueAll();
};

} // namespace Corvane
