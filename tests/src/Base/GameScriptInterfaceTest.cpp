/*
 * Exercises the functions and classes that scripts see, by running Lua snippets in the real script
 * manager and comparing what comes back with C++ values. A check passes its expression to a helper
 * that evaluates it, reads the result from a Lua global and converts it with a type check. The
 * script manager and game manager are singletons, so Lua globals and player profiles outlive a
 * single test; tests that change the game manager have to put it back.
 */
#include "src/Base/GameScriptInterface.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/Base/GameScriptRows.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

class GameScriptInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log is pointed at the scratch folder before the Lua state is requested, and the
        // game's rows are added before that request too, since it is what runs the registration.
        Corvane::CHtmlLog::GetInstance().SetPath(folder / "Log.html");
        AddGameScriptRows();
        L = Scripts().GetLuaState();
    }
    static Corvane::CScriptManager& Scripts() { return Corvane::CScriptManager::GetInstance(); }
    // The value of a Lua expression.
    luabind::object Eval(const std::string& expression)
    {
        // The value travels through the Lua global "result", which each evaluation overwrites.
        Scripts().RunString("result = " + expression);
        return luabind::globals(L)["result"];
    }
    double Number(const std::string& expression)
    {
        // NAN compares unequal to everything, itself included, so a result of the wrong type fails
        // both EXPECT_EQ and EXPECT_NEAR.
        luabind::object value = Eval(expression);
        return luabind::type(value) == LUA_TNUMBER ? luabind::object_cast<double>(value) : NAN;
    }
    std::string Text(const std::string& expression)
    {
        // The marker keeps nil apart from a real empty string, which several tests expect.
        luabind::object value = Eval(expression);
        return luabind::type(value) == LUA_TSTRING ? luabind::object_cast<std::string>(value) : "<not text>";
    }
    bool Bool(const std::string& expression)
    {
        // Anything but a Lua true reads as false, so checks for nil are spelled inside the
        // expression, as in "fix_angle(-0.5) == nil".
        luabind::object value = Eval(expression);
        return luabind::type(value) == LUA_TBOOLEAN && luabind::object_cast<bool>(value);
    }

    testsupport::ScratchFolder folder{"gsi"};
    lua_State* L = nullptr;
};

} // namespace

TEST_F(GameScriptInterfaceTest, Vectors)
{
    // Angles are signed: from (1, 0) to (0, 1) is +pi/2, to (0, -1) is -pi/2. With nil the angle
    // is the vector's own, so (0, 2) gives pi/2. "and 1 or 0" turns a Lua boolean into a number
    // that fits the table.
    struct Case
    {
        const char* expression;
        double expected;
    } cases[] = {
        {"Vector(3, 4):Length()", 5.0},
        {"Vector(1, 0):Rotate(math.pi / 2).y", 1.0},
        {"math.abs(Vector(1, 0):Rotate(math.pi / 2).x) < 1e-6 and 1 or 0", 1.0},
        {"Vector(1, 0):Angle(Vector(0, 1))", M_PI / 2},
        {"Vector(1, 0):Angle(Vector(0, -1))", -M_PI / 2},
        {"Vector(0, 2):Angle(nil)", M_PI / 2},
        {"(-Vector(1, 2)).y", -2.0},
        {"(Vector(1, 2) + Vector(3, 4)).x", 4.0},
        {"(Vector(1, 2) - Vector(3, 5)).y", -3.0},
        {"(Vector(2, 4) / 2).y", 2.0},
        {"(Vector(2, 4) * 3).x", 6.0},
        {"Vector().x", 0.0},
        {"Rect(1, 2, 3, 4).y2", 4.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Number(c.expression), c.expected, 1e-6) << c.expression;
    // The operands are two separate objects, so equality has to compare coordinates, not identity.
    EXPECT_TRUE(Bool("Vector(1, 2) == Vector(1, 2)"));
    EXPECT_FALSE(Bool("Vector(1, 2) == Vector(1, 3)"));
}

TEST_F(GameScriptInterfaceTest, StringListsStayInsideTheirBounds)
{
    Scripts().RunString("list = vector_string() list:push_back('a') list:push_back('b') list:push_back('c')");
    EXPECT_EQ(Text("list:get(1)"), "b");
    EXPECT_EQ(Text("list:get(3)"), "");
    EXPECT_EQ(Text("list:get(-1)"), "");
    // Indices start at 0. Erasing 7 and -1 must change nothing; erasing 0 drops 'a', leaving two
    // entries with 'b' first.
    Scripts().RunString("list:erase(7) list:erase(-1) list:erase(0)");
    EXPECT_EQ(Number("list:size()"), 2.0);
    EXPECT_EQ(Text("list:get(0)"), "b");
    EXPECT_EQ(Number("ExplodeString('a;b;c', ';'):size()"), 3.0);
    EXPECT_TRUE(Bool("vector_players():get(0) == nil"));
}

TEST_F(GameScriptInterfaceTest, FixedAnswersAndFunctionsWithoutResult)
{
    EXPECT_FALSE(Bool("IsDebugMode()"));
    EXPECT_TRUE(Bool("IsBuldForCustomer()"));
    EXPECT_TRUE(Bool("UnicodeFontsUsed()"));
    EXPECT_TRUE(Bool("fix_angle(-0.5) == nil"));
    EXPECT_EQ(Number("GetSoundDuration('none')"), 0.0);
    EXPECT_EQ(Number("GetCurrentMusicTrackDuration()"), 0.0);
    EXPECT_EQ(Text("GetCurrentMusicTrackName()"), "");
    EXPECT_EQ(Text("ExtractFileExtention('data/a.b.png')"), "png");
    EXPECT_TRUE(Bool("GetGameManager() ~= nil"));
}

TEST_F(GameScriptInterfaceTest, LogWritesOneInfoRow)
{
    Scripts().RunString("Log('hello <there>') LogInt(42) LogFloat(0.1)");
    const std::string log = testsupport::ReadText(folder / "Log.html");
    EXPECT_NE(log.find("Lua: hello"), std::string::npos);
    EXPECT_NE(log.find("Lua: 42"), std::string::npos);
    EXPECT_NE(log.find("Lua: 0.1"), std::string::npos);
}

TEST_F(GameScriptInterfaceTest, CardsDirectoryIsScannedOnce)
{
    testsupport::ScratchFolder a{"cards-a"}, b{"cards-b"};
    // The paths are pasted into single-quoted Lua strings, so they must hold no quote or
    // backslash.
    ASSERT_EQ(Number("ParseCardsDirectory('" + a.Path() + "'):size()"), 0.0); // empty: scanned again later
    testsupport::WriteText(a / "one.png", "1");
    testsupport::WriteText(a / "two.png", "2");
    testsupport::WriteText(b / "three.png", "3");
    Scripts().RunString("first = ParseCardsDirectory('" + a.Path() + "') second = ParseCardsDirectory('" +
                        b.Path() + "')");
    std::string native = a.Path();
    for (char& c : native)
        if (c == '/')
            c = '\\';
    // The second call names the other folder yet must return the first folder's two files, because
    // a non-empty scan is kept whatever path follows.
    EXPECT_EQ(Number("second:size()"), 2.0);
    EXPECT_EQ(Text("second:get(0)"), native + "\\one.png");
    EXPECT_EQ(Text("first:get(1)"), native + "\\two.png");
}

TEST_F(GameScriptInterfaceTest, GameManagerFromScripts)
{
    CGameManager& gm = CGameManager::Instance();
    // The one manager may have been made by an earlier test, and a manager made
    // and destroyed since (as the profile tests do) has left GM nil.
    Scripts().SetGlobal("GM", &gm);
    gm.SetDataFolder(folder.Path() + "/");
    Scripts().RunString("GM:AddPlayer('Alpha') GM:AddPlayer('Beta')");
    EXPECT_EQ(Number("GM:GetProfilesCount()"), 2.0);
    EXPECT_EQ(Text("GM:GetPlayers():get(1).name"), "Beta");
    EXPECT_EQ(Text("GM:GetPlayer('alpha').name"), "Alpha");
    // False here does not mean that Beta was refused: the next check still finds Beta current.
    EXPECT_FALSE(Bool("GM:SetCurrPlayer('Beta')"));
    EXPECT_EQ(Text("GM:GetCurrPlayer().name"), "Beta");
    Scripts().RunString("GM.last_players_load_result_ = 'seen'");
    // Reading the field from C++ shows that the script wrote to the manager itself, not to a copy.
    EXPECT_EQ(gm.last_players_load_result_, "seen");
    // Leaves the shared manager without these profiles, as the count of 2 above relies on starting
    // from none.
    Scripts().RunString("GM:DeletePlayer('Alpha') GM:DeletePlayer('Beta')");
    EXPECT_EQ(gm.GetProfilesCount(), 0);
    gm.last_players_load_result_.clear();
}
