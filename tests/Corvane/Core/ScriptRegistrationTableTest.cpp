/*
 * Checks the table that exposes classes to Lua: its row order, its effect on the script globals,
 * and how it takes rows added later. The first test reads the rows directly. The other two go
 * through the single CScriptManager instance, so they share one Lua state and tidy or flush it
 * themselves.
 */
#include "Corvane/Core/ScriptRegistrationTable.h"

#include "Corvane/Core/ScriptManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

using Corvane::CScriptRegistrationTable;

TEST(ScriptRegistrationTableTest, RowsAreInNumberOrderWithBasesFirst)
{
    const std::vector<CScriptRegistrationTable::SRow> rows = CScriptRegistrationTable::Rows();
    ASSERT_GE(rows.size(), 4u);
    // Strictly less, so a repeated number fails as well as a wrong order.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i - 1].number, rows[i].number) << rows[i].classes;
    EXPECT_EQ(rows[0].number, 1);
    EXPECT_EQ(rows[0].classes, "Timer");
    // The entity classes come before every class derived from them.
    const auto entityRow =
        std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.number == 4; });
    ASSERT_NE(entityRow, rows.end());
    EXPECT_EQ(entityRow->classes, "CAutoRegisterEntity, CEntity, CreateAutoRegisterEntity");
    for (const CScriptRegistrationTable::SRow& row : rows)
        EXPECT_TRUE(row.registration) << row.classes;
}

TEST(ScriptRegistrationTableTest, EveryClassIsRegisteredBeforeTheFirstScriptRuns)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    // A luabind class is a userdata value in Lua, while CreateAutoRegisterEntity is a plain
    // function, hence the one different entry in the expected list.
    scripts.RunString("FixtureKinds = table.concat({ type(Timer), type(CEntity), type(CAutoRegisterEntity), "
                      "type(CreateAutoRegisterEntity), type(SoundEntity), type(MusicEntity) }, ',')");
    EXPECT_EQ(luabind::object_cast<std::string>(luabind::globals(scripts.GetLuaState())["FixtureKinds"]),
              "userdata,userdata,userdata,function,userdata,userdata");
    scripts.RunString("FixtureKinds = nil");
}

TEST(ScriptRegistrationTableTest, RowsAddedLateAreQueuedAtOnce)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    // Flushes rows left pending, so the calls below have only the new row to run.
    scripts.ApplyPendingRegistrations();
    int ran = 0;
    CScriptRegistrationTable::AddRows({{38, "late", [&] { return ++ran > 0; }}});
    scripts.CallFunction("tostring", 1);
    EXPECT_EQ(ran, 1);
    scripts.CallFunction("tostring", 1);
    EXPECT_EQ(ran, 1);
}

} // namespace
