/*
 * Looks up each base class in luabind's registry for the given state, so that a registration can
 * tell whether it may go ahead.
 */
#include "Corvane/Core/ScriptBases.h"

#include "Corvane/Core/HtmlLog.h"

namespace Corvane
{

bool ScriptClassesRegistered(lua_State* L, std::initializer_list<luabind::type_id> bases,
                             const std::string& missingText)
{
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
    for (const luabind::type_id& base : bases)
    {
        // The first missing base ends the check, so one call logs at most one row.
        if (!registry->find_class(base))
        {
            if (!missingText.empty())
                CHtmlLog::GetInstance().Error(missingText);
            return false;
        }
    }
    return true;
}

} // namespace Corvane
