// The order in which the script classes are registered: one explicit table,
// numbered rows, base classes before the classes derived from them (the
// binding library needs a base registered first). Each row's function lives
// beside its class. The game layer adds its own rows by number before the
// Lua state is first used; rows are queued in number order, so the game's
// rows fall between the framework's where their numbers say.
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

    // The framework's rows followed by the added ones, sorted by number.
    static std::vector<SRow> Rows();

    // Rows of classes above the framework. Added after the rows were queued,
    // they are queued at once (after everything queued so far).
    static void AddRows(std::vector<SRow> rows);

    // Hands every row, in number order, to CScriptBindingQueue; only the
    // first call does anything. The script manager calls it when it creates
    // the state, so the rows run at the first entry into Lua.
    static void QueueAll();
};

} // namespace Corvane
