/*
 * Runs short Lua functions against real entities through the shared script manager and checks the
 * results as text, pointers or recorded error lines. The fixture points the script manager's error
 * output at its own console before each test and takes it away afterwards. The script state
 * outlives each test, so class bindings stay in place while the global named Fixture is
 * overwritten by each script and cleared at the end.
 */
#include "Corvane/Core/AutoRegisterEntity.h"
#include "Corvane/Core/Entity.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/IScriptConsole.h"
#include "Corvane/Core/ScriptManager.h"
#include "platform/helpers/hgeVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Corvane::CAutoRegisterEntity;
using Corvane::CScriptManager;
using OrvexFramework::CEntity;
using OrvexFramework::CEntityManager;

// Keeps each reported script error, so a test can demand none or an exact number.
class RecordingConsole : public Corvane::IScriptConsole
{
public:
    void ShowScriptError(const std::string& message) override { lines.push_back(message); }
    std::vector<std::string> lines;
};

// The game binds its vector class later; these tests bind their own once.
void BindVectorForTests()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    // The Lua state is shared by all tests in the process, so from the second SetUp on the class
    // is found here and not registered twice. Without a binding, scripts could not read p.x from
    // the vectors that GetPosition and GetPos return.
    if (luabind::detail::class_registry::get_registry(L)->find_class(luabind::type_id(typeid(hgeVector))))
        return;
    luabind::module(L)[luabind::class_<hgeVector>("TestVector")
                           .def(luabind::constructor<float, float>())
                           .def_readwrite("x", &hgeVector::x)
                           .def_readwrite("y", &hgeVector::y)];
}

class EntityScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BindVectorForTests();
        // Must come before SetPath, which already writes the machine description into the log.
        Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
        Corvane::CHtmlLog::GetInstance().SetPath(testing::TempDir() + "EntityScriptTest.html");
        scripts.SetConsole(&console);
    }
    void TearDown() override
    {
        // The console is a member of the fixture and dies with it, so the longer-lived script
        // manager must drop its pointer first.
        scripts.SetConsole(nullptr);
        // Collects script objects left by the test while the entity manager still exists, since
        // fixture members are destroyed only after TearDown.
        scripts.RunString("Fixture = nil collectgarbage()");
    }
    std::string Eval(const std::string& expression)
    {
        // The expression becomes the body of a global function, and tostring lets numbers,
        // booleans and nil be compared as strings: a sum of 3 and 4 comes back as "7", a missing
        // parent as "nil".
        scripts.RunString("function Fixture(e, parent) return tostring(" + expression + ") end");
        return scripts.CallFunction<std::string>("Fixture", entity, parent);
    }

    CScriptManager& scripts = CScriptManager::GetInstance();
    RecordingConsole console;
    // Declared before the two entities so that it exists when they are constructed; the fixture
    // itself never deletes them.
    CEntityManager manager;
    CAutoRegisterEntity* parent = new CAutoRegisterEntity;
    CAutoRegisterEntity* entity = new CAutoRegisterEntity;
};

TEST_F(EntityScriptTest, ScriptsReachTheEntityOperations)
{
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    // Order matters, because the cases share one entity and one parent. GetParent must give nil
    // before AttachTo runs, and with the parent at x 10, SetScrX(15) leaves a local x of 15 - 10 =
    // 5. AttachTo(nil) keeps the old parent; only Detach removes it.
    const std::vector<Case> cases = {
        {"(function() e:SetXY(3, 4) return e:GetX() + e:GetY() end)()", "7"},
        {"(function() e:SetX(1) e:SetY(2) return e:GetX() * 10 + e:GetY() end)()", "12"},
        {"(function() e:SetName('candle') return e:GetName() end)()", "candle"},
        {"(function() e:SetXY(5, 6) local p = e:GetPosition() local q = e:GetPos() "
         "return p.x .. ',' .. p.y .. ',' .. q.x .. ',' .. q.y end)()",
         "5,6,5,6"},
        {"(function() e:SetScale(2) e:SetScaleY(3) return e:GetScale() end)()", "3"},
        {"(function() e:SetAngle(0.5) return e:GetAngle() end)()", "0.5"},
        {"(function() e:SetOpacity(2) return e:GetOpacity() end)()", "1"},
        {"(function() e:SetZ(4) e:SetLayer(6) return e:GetZ() + e:GetLayer() end)()", "10"},
        {"(function() e:Hide() local h = e:IsHidden() e:Show() return tostring(h) .. tostring(e:IsHidden()) "
         "end)()",
         "truefalse"},
        {"(function() e:Stop() local p = e:IsPaused() e:Go() return tostring(p) .. tostring(e:IsActive()) "
         "end)()",
         "truetrue"},
        {"(function() e:SetVisible(false) return e:IsVisible() end)()", "false"},
        {"e:GetParent()", "nil"},
        {"(function() parent:SetName('room') e:AttachTo(parent) return e:GetParent():GetName() end)()",
         "room"},
        {"(function() parent:SetXY(10, 0) e:SetScrX(15) return e:GetX() .. ',' .. e:GetScrX() end)()",
         "5,15"},
        {"parent:HasChilds()", "true"},
        {"(function() e:AttachTo(nil) return e:GetParent():GetName() end)()", "room"},
        {"(function() e:Detach() return parent:HasChilds() end)()", "false"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(Eval(c.expression), c.expected);
    }
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(console.lines.empty()) << console.lines.front();
}

TEST_F(EntityScriptTest, CreateAutoRegisterEntityQueuesANewEntity)
{
    scripts.RunString("function Fixture(parent) local e = CreateAutoRegisterEntity() e:SetName('made') "
                      "e:AttachTo(parent) return e end");
    CEntity* made = scripts.CallFunction<CEntity*>("Fixture", parent);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "made");
    EXPECT_EQ(made->GetParent(), parent);
    EXPECT_NE(dynamic_cast<CAutoRegisterEntity*>(made), nullptr);
    const std::vector<CEntity*>& pending = manager.GetPendingEntities();
    // Exactly one entry: the new entity is neither missing from the queue nor queued twice.
    EXPECT_EQ(std::count(pending.begin(), pending.end(), made), 1);

    // An entity handed to a script is the script's object of the same class.
    scripts.RunString("function Fixture(e) e:Destroy() end");
    scripts.CallFunction("Fixture", made);
    // Reads the entity after Destroy, so Destroy may end its life but must not free it at once.
    EXPECT_FALSE(made->IsAlive());
    EXPECT_TRUE(console.lines.empty()) << console.lines.front();
}

TEST_F(EntityScriptTest, AScriptObjectOfTheWrongClassGivesNull)
{
    scripts.RunString("function Fixture() return 42 end");
    EXPECT_EQ(scripts.CallFunction<CEntity*>("Fixture"), nullptr);
    // A wrong argument to a bound method is a script error, reported.
    scripts.RunString("function Fixture(e) e:SetX('far') end");
    scripts.CallFunction("Fixture", entity);
    // One line for both calls together, so the failed conversion of 42 must stay silent.
    EXPECT_EQ(console.lines.size(), 1u);
}

} // namespace
