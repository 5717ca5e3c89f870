/*
 * Covers effectors that enter the entity manager by themselves when created, and the Lua classes
 * and functions for building them. The manager updates them and deletes them once they have ended,
 * whereas a plain AnimationEffector made by a script belongs to Lua's garbage collector. The
 * fixture owns the manager, sends the log to a temporary folder and records script errors, so that
 * a failing script shows up in a test.
 */
#include "Corvane/Graphics/AutoRegisterAnimationEffector.h"

#include "Corvane/Core/AutoRegisterEntity.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/IScriptConsole.h"
#include "Corvane/Core/ScriptManager.h"
#include "platform/os/Path.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Corvane::CAutoRegisterAnimationEffector;
using OrvexFramework::CEntity;
using OrvexFramework::CEntityManager;

// Collects script errors instead of showing them; an empty list means the script ran without a
// reported error.
class RecordingConsole : public Corvane::IScriptConsole
{
public:
    void ShowScriptError(const std::string& message) override { lines.push_back(message); }
    std::vector<std::string> lines;
};

class AutoRegisterAnimationEffectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
        Corvane::CHtmlLog::GetInstance().SetPath(folder.Path() + "/Log.html");
        scripts.SetConsole(&console);
    }
    void TearDown() override
    {
        // Lets Lua free its own effectors while the manager and its entities still exist. The
        // console is then unset because the script manager lives longer than this fixture.
        scripts.RunString("Fixture = nil Made = nil collectgarbage()");
        scripts.SetConsole(nullptr);
    }
    std::string Log() const
    {
        std::string html;
        EXPECT_TRUE(platform::os::ReadFile(folder.Path() + "/Log.html", html));
        return html;
    }
    // Compares addresses, so it finds this very entity and not one with the same name.
    bool Pending(const CEntity* e) const
    {
        const auto& p = manager.GetPendingEntities();
        return std::find(p.begin(), p.end(), e) != p.end();
    }

    testing_support::TempFolder folder;
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    RecordingConsole console;
    CEntityManager manager;
};

TEST_F(AutoRegisterAnimationEffectorTest, JoinsTheManagerAndAttachesByName)
{
    Corvane::CAutoRegisterEntity* target = new Corvane::CAutoRegisterEntity;
    target->SetName("box");
    CAutoRegisterAnimationEffector* e = Corvane::CreateAnimationEffector();
    EXPECT_TRUE(Pending(e));
    manager.Update(0.0f);

    // An unknown name leaves the effector without a parent and writes a line to the log.
    e->AttachTo("nothing");
    EXPECT_EQ(e->GetParent(), nullptr);
    EXPECT_NE(Log().find("Attaching to a NULL object"), std::string::npos);

    e->AttachTo("box");
    EXPECT_EQ(e->GetParent(), target);
    e->SetKey(1, 0.0f, 0.0f);
    e->SetKey(1, 1.0f, 10.0f);
    e->SetDestroysOnEnd(true);
    e->Play();
    manager.Update(0.5f);
    EXPECT_FLOAT_EQ(target->x, 5.0f);
    // The clock would reach 1.5 s, past the last key at 1 s, so the final value 10 is written
    // before the effector ends.
    manager.Update(1.0f); // ends and destroys itself
    EXPECT_FLOAT_EQ(target->x, 10.0f);
    // Deletion waits for the next update. It also takes the effector out of the target's children,
    // which the check below relies on.
    manager.Update(0.0f); // deleted
    EXPECT_FALSE(target->HasChilds());
}

TEST_F(AutoRegisterAnimationEffectorTest, ScriptsBuildAndPlayEffectors)
{
    Corvane::CAutoRegisterEntity* target = new Corvane::CAutoRegisterEntity;
    target->SetName("box");
    manager.Update(0.0f);
    scripts.RunString(
        "function Fixture(target)\n"
        "  local a = AutoRegAnimationEffector()\n"
        "  a:AttachTo('box')\n"
        "  a:SetKey(1, 0, 0) a:SetKey(1, 1, 10)\n"
        "  a:Play()\n"
        "  local b = CreateAnimationEffector()\n"
        "  b:AttachTo(target)\n"
        "  b:SetKey(2, 0, 0) b:SetKey(2, 2, 20)\n"
        "  b:SetMode(4) b:SetSmoothMode(2, false)\n"
        "  b:Play()\n"
        "  Made = AnimationEffector()\n"
        "  Made:AttachTo(target) Made:SetKey(3, 0, 1) Made:SetAnimationTime(4)\n"
        "  return tostring(b:GetAnimationTime()) .. ',' .. tostring(b:IsSmoothMode(2)) .. ',' ..\n"
        "         tostring(Made:GetAnimationTime()) .. ',' .. tostring(a:IsPaused())\n"
        "end");
    // The key at 2 s gives the second effector its length of 2, while SetAnimationTime sets 4
    // directly for the third, whose only key lies at 0.
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture", static_cast<CEntity*>(target)), "2,false,4,false");
    // The message is evaluated only when the check fails, and then the list has a first entry.
    EXPECT_TRUE(console.lines.empty()) << console.lines.front();
    EXPECT_EQ(target->GetChildren().size(), 3u);
    scripts.RunString("collectgarbage() collectgarbage()"); // the manager's effectors stay
    manager.Update(0.0f);
    manager.Update(0.5f);
    EXPECT_FLOAT_EQ(target->x, 5.0f);
    // This channel is not smooth, so it holds its first value until the key at 2 s.
    EXPECT_FLOAT_EQ(target->y, 0.0f);
    EXPECT_FLOAT_EQ(target->angle, 0.0f); // the script's own effector is not updated by the manager
    scripts.RunString("Made = nil collectgarbage() collectgarbage()");
    // Collecting the script's effector detaches it from the target, leaving the two that the
    // manager holds.
    EXPECT_EQ(target->GetChildren().size(), 2u); // the script owned that one
}

} // namespace
