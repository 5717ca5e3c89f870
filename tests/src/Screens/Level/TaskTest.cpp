/*
 * Checks what constructing a task reports about its text keys, and how object names pass from
 * remaining to in flight to gone. The fixture fills the localisation table with two normal texts
 * and an empty one, and leaves "nokey" out so that a lookup fails. Console output is compared as
 * whole lists, and a console that does not exist counts as empty and hidden.
 */
#include "src/Screens/Level/Task.h"

#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Resources/Localization.h"
#include "Corvane/Runtime/Console.h"
#include "tests/support/ScreenWorld.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace
{

class TaskTest : public ::testing::Test
{
protected:
    // The world member is initialised before this body runs, so the texts and the script function
    // are set with a world already in place.
    TaskTest()
    {
        Corvane::CLocalization& texts = Corvane::CLocalization::GetInstance();
        texts.SetString("cup", "Cup");
        texts.SetString("cups", "Cups");
        texts.SetString("blank", "");
        Corvane::CScriptManager::GetInstance().RunString("function RegisterConsoleCommands() end");
    }
    // The console's lines, oldest first; none when there is no console.
    std::vector<std::string> ConsoleLines() const
    {
        Corvane::CConsole* console = Corvane::CConsole::Existing();
        if (!console)
            return {};
        // The output holds the newest line first, so reverse iterators give the order of writing.
        return std::vector<std::string>(console->GetOutput().rbegin(), console->GetOutput().rend());
    }
    bool ConsoleShown() const
    {
        Corvane::CConsole* console = Corvane::CConsole::Existing();
        return console && console->IsVisible();
    }

    testing_support::ScreenWorld world{"TaskTest"};
};

TEST_F(TaskTest, KeysAreCheckedAgainstTheLocalisationTable)
{
    struct Case
    {
        std::string singular, plural;
        bool twoKeys;
        std::vector<std::string> lines;
    };
    // An empty key is not reported, neither as plural nor as singular, while a key whose text is
    // empty gets a warning. With two bad keys the singular is reported first.
    const std::vector<Case> cases = {
        {"cup", "", false, {}},
        {"cup", "cups", true, {}},
        {"nokey", "", false, {"ERROR: String \"nokey\" was not found in localization"}},
        {"nokey", "", true, {"ERROR: String \"nokey\" was not found in localization"}},
        {"blank", "", false, {"WARNING: String \"blank\" has empty localization"}},
        {"nokey",
         "blank",
         true,
         {"ERROR: String \"nokey\" was not found in localization",
          "WARNING: String \"blank\" has empty localization"}},
        {"", "", true, {}},
    };
    for (const Case& c : cases)
    {
        // The lines must match exactly, so messages left over from an earlier case would fail this
        // one.
        testing_support::ScreenWorld fresh{"TaskTestCase"};
        fresh.Frame(0.0f);
        const CTask task = c.twoKeys ? CTask(c.singular, c.plural, false) : CTask(c.singular);
        EXPECT_EQ(ConsoleLines(), c.lines) << c.singular << "/" << c.plural;
        EXPECT_EQ(ConsoleShown(), !c.lines.empty()) << c.singular << "/" << c.plural;
        EXPECT_EQ(task.GetTextSingular(), c.singular);
        EXPECT_EQ(task.GetTextPlural(), c.plural);
    }
}

TEST_F(TaskTest, FoundNamesFlyUntilTheyArrive)
{
    CTask task("cup", "cups", true);
    EXPECT_TRUE(task.GetFlag());
    task.AddObject("cup1");
    task.AddObject("cup1");
    task.AddObject("cup2");
    // Names form a set: three calls with two different names count as 2.
    EXPECT_EQ(task.GetNumberOfObjects(), 2u);
    EXPECT_TRUE(task.HasObject("cup1"));

    task.OnObjectFound("cup1");
    EXPECT_FALSE(task.HasObject("cup1"));
    EXPECT_EQ(task.GetNumberOfObjects(), 1u);
    EXPECT_EQ(task.GetNumberOfObjectsInFlight(), 1u);

    // A name never added still flies, so the count goes up until it lands.
    task.OnObjectFound("stranger");
    // One name remains (cup2) and two are in flight (cup1 and stranger), which makes 3.
    EXPECT_EQ(task.GetNumberOfObjects() + task.GetNumberOfObjectsInFlight(), 3u);

    task.OnObjectArrived("cup1");
    task.OnObjectArrived("stranger");
    // An arrival without a flight is ignored and must not push the count below zero.
    task.OnObjectArrived("never flew");
    EXPECT_EQ(task.GetNumberOfObjectsInFlight(), 0u);
    EXPECT_EQ(task.GetRemaining(), (std::set<std::string>{"cup2"}));
}

TEST_F(TaskTest, ACopyIsIndependentAndChecksNothing)
{
    CTask original("nokey");
    // Taken after the constructor has reported "nokey", so any further line would come from the
    // copy.
    const size_t lines = ConsoleLines().size();
    original.AddObject("a");
    // The copy holds only "a". Finding it there leaves 0 remaining and 1 in flight, while the
    // original goes on to hold "a" and "b".
    CTask copy = original;
    original.AddObject("b");
    copy.OnObjectFound("a");
    EXPECT_EQ(ConsoleLines().size(), lines);
    EXPECT_EQ(original.GetNumberOfObjects(), 2u);
    EXPECT_EQ(copy.GetNumberOfObjects(), 0u);
    EXPECT_EQ(copy.GetNumberOfObjectsInFlight(), 1u);
}

} // namespace
