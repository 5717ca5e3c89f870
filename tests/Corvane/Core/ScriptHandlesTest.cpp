// What scripts hold of the program's objects: handles that learn of the
// object's end. A use after the end is a script error that names the class,
// the member and the object's name, reported like any other (console,
// Log.html); the caller goes on. Until its owner ends it, an object answers
// as it always did.
#include "Corvane/Core/AutoRegisterEntity.h"
#include "Corvane/Core/Entity.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "tests/support/RecordingConsole.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using Corvane::CAutoRegisterEntity;
using Corvane::CScriptManager;
using OrvexFramework::CEntity;
using OrvexFramework::CEntityManager;

// A record of this test with fields a script reads and writes.
struct STestRecord : Corvane::CHandleTarget
{
    int count = 0;
    std::string label;
};

void BindTestRecord()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    if (luabind::detail::class_registry::get_registry(L)->find_class(luabind::type_id(typeid(STestRecord))))
        return;
    luabind::module(L)[luabind::class_<STestRecord>("TestRecord")
                           .def_readwrite("count", &STestRecord::count)
                           .def_readonly("label", &STestRecord::label)];
}

class ScriptHandlesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BindTestRecord();
        Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
        Corvane::CHtmlLog::GetInstance().SetPath(log);
        fish->SetName("fish");
        manager.Update(0.0f);
    }
    void TearDown() override
    {
        scripts.RunString("e, other, r, result, after, Held, HeldText, Fixture = nil collectgarbage()");
    }

    // The global's value as the script's tostring gives it.
    std::string Text(const char* global)
    {
        scripts.RunString(std::string("HeldText = tostring(") + global + ")");
        luabind::object text = luabind::globals(scripts.GetLuaState())["HeldText"];
        return luabind::object_cast_nothrow<std::string>(text).get_value_or("");
    }
    // The HTML log, its quotes as the text had them.
    std::string Log() const
    {
        std::ifstream in(log);
        std::string html(std::istreambuf_iterator<char>(in), {});
        for (size_t at = 0; (at = html.find("&quot;", at)) != std::string::npos;)
            html.replace(at, 6, "\"");
        return html;
    }
    // Deletes the entity the way its owner does: Destroy, then the manager's next update.
    void DeleteFish()
    {
        fish->Destroy();
        manager.Update(0.0f);
    }

    CScriptManager& scripts = CScriptManager::GetInstance();
    testing_support::RecordingConsole console;
    testing_support::TempFolder folder;
    std::string log = folder.Path() + "/Log.html";
    CEntityManager manager;
    CAutoRegisterEntity* fish = new CAutoRegisterEntity;
    CAutoRegisterEntity* other = new CAutoRegisterEntity;
};

} // namespace

TEST_F(ScriptHandlesTest, AnEntityUsedAfterItsDeletionIsAScriptErrorThatNamesIt)
{
    struct Case
    {
        const char* use;
        const char* member;
    };
    const Case cases[] = {
        {"result = e:GetX()", "GetX"},
        {"e:SetXY(1, 2)", "SetXY"},
        {"result = e:GetName()", "GetName"},
        {"local g = e.GetX result = g(e)", "GetX"},  // kept before, called after
        {"result = pcall(e.Show, e) and 1", "Show"}, // under the script's own pcall
        {"other:AttachTo(e)", "AttachTo"},           // given to another entity's method
        {"e:AttachTo(other)", "AttachTo"},
        {"result = e:GetParent()", "GetParent"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.use);
        scripts.SetGlobal("e", static_cast<CEntity*>(fish));
        scripts.SetGlobal("other", static_cast<CEntity*>(other));
        // Destroyed and not yet deleted, it still answers; scripts may keep it until then.
        scripts.RunString("e:Destroy() result = e:GetName()");
        EXPECT_EQ(Text("result"), "fish");
        manager.Update(0.0f);
        console.lines.clear();

        scripts.RunString(c.use);
        const std::string expected = std::string("CAutoRegisterEntity \"fish\" was destroyed: ") + c.member;
        if (std::string(c.use).find("pcall") != std::string::npos)
            EXPECT_TRUE(console.lines.empty()); // the script caught it itself
        else
        {
            ASSERT_EQ(console.lines.size(), 1u);
            EXPECT_NE(console.lines[0].find(expected), std::string::npos) << console.lines[0];
            EXPECT_NE(Log().find(expected), std::string::npos);
        }
        // The caller goes on, and so do later calls.
        scripts.RunString("after = 1 + 1");
        EXPECT_EQ(Text("after"), "2");

        fish = new CAutoRegisterEntity;
        fish->SetName("fish");
        manager.Update(0.0f);
    }
}

TEST_F(ScriptHandlesTest, AnErrorCaughtByTheScriptSaysTheSame)
{
    scripts.SetGlobal("e", static_cast<CEntity*>(fish));
    DeleteFish();
    scripts.RunString("local ok, message = pcall(function() return e:GetScrX() end) result = message");
    EXPECT_EQ(Text("result"), "CAutoRegisterEntity \"fish\" was destroyed: GetScrX");
}

TEST_F(ScriptHandlesTest, AFieldReadOrWrittenAfterTheEndIsAScriptError)
{
    auto* record = new STestRecord;
    record->label = "kept";
    scripts.SetGlobal("r", record);
    scripts.RunString("r.count = 4 result = r.count .. r.label");
    EXPECT_EQ(record->count, 4);
    EXPECT_EQ(Text("result"), "4kept");
    delete record;
    console.lines.clear();
    const char* uses[][2] = {
        {"result = r.count", "count"}, {"r.count = 5", "count"}, {"result = r.label", "label"}};
    for (const auto& use : uses)
    {
        SCOPED_TRACE(use[0]);
        console.lines.clear();
        scripts.RunString(use[0]);
        ASSERT_EQ(console.lines.size(), 1u);
        EXPECT_NE(console.lines[0].find(std::string("TestRecord was destroyed: ") + use[1]),
                  std::string::npos)
            << console.lines[0];
    }
}

TEST_F(ScriptHandlesTest, TheScriptsOwnOperationsOnAnEndedHandleDoNotFail)
{
    scripts.SetGlobal("e", static_cast<CEntity*>(fish));
    scripts.RunString("Held = { [e] = 'fish' } Held.same = e == e Held.text = tostring(e) ~= nil "
                      "Held.kind = type(e)");
    DeleteFish();
    console.lines.clear();
    scripts.RunString(
        "result = tostring(e) ~= nil and e == e and type(e) == 'userdata' and Held[e] == 'fish' "
        "and e.NoSuchMember == nil");
    EXPECT_TRUE(console.lines.empty()) << console.lines.front();
    EXPECT_EQ(Text("result"), "true");
}

TEST_F(ScriptHandlesTest, AnEndedObjectGivenBackToTheProgramIsNone)
{
    scripts.SetGlobal("e", static_cast<CEntity*>(fish));
    scripts.RunString("function Fixture() return e end");
    EXPECT_EQ(scripts.CallFunction<CEntity*>("Fixture"), fish);
    DeleteFish();
    EXPECT_EQ(scripts.CallFunction<CEntity*>("Fixture"), nullptr);
    luabind::object held = luabind::globals(scripts.GetLuaState())["e"];
    EXPECT_FALSE(luabind::object_cast_nothrow<CEntity*>(held)); // no match, nothing thrown
}

TEST_F(ScriptHandlesTest, AGlobalNamingAnEndedObjectIsAnErrorWhenUsed)
{
    // As the play field's global is.
    scripts.SetGlobal("Held", static_cast<CEntity*>(fish));
    DeleteFish();
    console.lines.clear();
    scripts.RunString("Held:SetVisible(false)");
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_NE(console.lines[0].find("CAutoRegisterEntity \"fish\" was destroyed: SetVisible"),
              std::string::npos)
        << console.lines[0];
}
