#include "src/Base/GameManager/GameManager.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Saving/Checksum.h"
#include "src/Base/GameManager/ProfileFiles.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using Corvane::SPlayer;
using testsupport::ReadText;
using testsupport::ScratchFolder;
using testsupport::WriteText;

namespace
{

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The names of the entries of a folder, "." and ".." left out, sorted.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    std::string command = "ls -A '" + folder + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    char line[4096];
    while (pipe && std::fgets(line, sizeof line, pipe))
    {
        std::string name(line);
        if (!name.empty() && name.back() == '\n')
            name.pop_back();
        names.push_back(name);
    }
    if (pipe)
        ::pclose(pipe);
    return names;
}

std::vector<std::string> Names(CGameManager& gm)
{
    std::vector<std::string> names;
    for (const SPlayer* player : gm.GetPlayers())
        names.push_back(player->name);
    return names;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

void ReplaceOnce(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

class GameManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { Corvane::CHtmlLog::GetInstance().SetPath(root / "Log.html"); }

    std::unique_ptr<CGameManager> Manager()
    {
        auto gm = std::make_unique<CGameManager>();
        gm->SetDataFolder(save.Path() + "/");
        gm->SetProfilesFile("data\\users.xml");
        return gm;
    }
    std::string DataFile(const std::string& name) const { return save / ("data/" + name); }

    // Alpha (current, with one state value and a music volume) and Beta, saved.
    void SaveAlphaAndBeta()
    {
        auto gm = Manager();
        ASSERT_TRUE(gm->AddPlayer("Alpha"));
        ASSERT_TRUE(gm->AddPlayer("Beta"));
        gm->SetCurrentPlayer("Alpha", true);
        gm->GetCurrPlayer()->gameState.SetState("Level", "3");
        gm->SetMusicVolume(1.5f);
        ASSERT_TRUE(gm->SavePlayers());
    }

    ScratchFolder root{"gm"};
    ScratchFolder save{"gm-save"};
};

} // namespace

TEST_F(GameManagerTest, SaveAndLoadRoundTrip)
{
    SaveAlphaAndBeta();
    ASSERT_TRUE(Exists(DataFile("Alpha_state.xml")));
    ASSERT_TRUE(Exists(DataFile("Beta_state.xml")));
    const std::string list = ReadText(DataFile("users.xml"));
    EXPECT_NE(list.find("<Profiles CurrentPlayer=\"Alpha\">"), std::string::npos) << list;
    EXPECT_NE(list.find("<Player Name=\"Alpha\"/>"), std::string::npos) << list;
    EXPECT_NE(list.find("<Checksum Value=\""), std::string::npos) << list;

    auto gm = Manager();
    EXPECT_TRUE(gm->LoadPlayers());
    EXPECT_EQ(gm->last_players_load_result_, "");
    EXPECT_EQ(Names(*gm), (std::vector<std::string>{"Alpha", "Beta"}));
    ASSERT_NE(gm->GetCurrPlayer(), nullptr);
    EXPECT_EQ(gm->GetCurrPlayer()->name, "Alpha");
    EXPECT_TRUE(gm->GetCurrPlayer()->gameState.HasState("Level"));
    EXPECT_FLOAT_EQ(gm->GetMusicVolume(), 1.5f);
}

TEST_F(GameManagerTest, NoProfileListIsNoFailure)
{
    auto gm = Manager();
    EXPECT_TRUE(gm->LoadPlayers());
    EXPECT_EQ(gm->last_players_load_result_, "");
    EXPECT_EQ(gm->GetProfilesCount(), 0);
    EXPECT_EQ(gm->GetCurrPlayer(), nullptr);
}

// Adding, deleting and selecting compare names byte for byte; looking a
// profile up ignores ASCII case only.
TEST_F(GameManagerTest, NameComparisons)
{
    auto gm = Manager();
    ASSERT_TRUE(gm->AddPlayer("Alpha"));
    ASSERT_TRUE(gm->AddPlayer("Zoë"));

    struct Case
    {
        const char* name;
        bool add;           // AddPlayer on top of Alpha and Zoë
        const char* lookup; // GetPlayer's answer, "" for none
    } cases[] = {
        {"Alpha", false, "Alpha"},
        // Same file where case is not told apart: refused, but found by lookup.
        {"alpha", false, "Alpha"},
        {"ALPHA", false, "Alpha"},
        {"Alpha ", true, ""},
        {"ZOË", true, ""}, // only A-Z fold
        {"zoë", false, "Zoë"},
        {"Gamma", true, ""},
    };
    for (const Case& c : cases)
    {
        SPlayer* found = gm->GetPlayer(c.name);
        EXPECT_EQ(found ? found->name : std::string(), c.lookup) << c.name;
    }
    for (const Case& c : cases)
    {
        auto fresh = Manager();
        ASSERT_TRUE(fresh->AddPlayer("Alpha"));
        ASSERT_TRUE(fresh->AddPlayer("Zoë"));
        EXPECT_EQ(fresh->AddPlayer(c.name), c.add) << c.name;
    }

    EXPECT_FALSE(gm->DeletePlayer("alpha"));
    gm->SetCurrentPlayer("alpha", true);
    EXPECT_EQ(gm->GetCurrPlayer(), nullptr);
    gm->SetCurrentPlayer("Alpha", true);
    ASSERT_NE(gm->GetCurrPlayer(), nullptr);
    EXPECT_EQ(gm->GetCurrPlayer()->name, "Alpha");
    EXPECT_FALSE(gm->SetCurrPlayer("Zoë"));
    EXPECT_EQ(gm->GetCurrPlayer()->name, "Zoë");
    gm->SetCurrentPlayer("Nobody", true); // no such profile: the current one stays
    ASSERT_NE(gm->GetCurrPlayer(), nullptr);
    EXPECT_EQ(gm->GetCurrPlayer()->name, "Zoë");
    gm->SetCurrentPlayer("", true);
    EXPECT_EQ(gm->GetCurrPlayer(), nullptr);
}

TEST_F(GameManagerTest, DeletingTheCurrentProfileSelectsTheFirstLeft)
{
    SaveAlphaAndBeta();
    auto gm = Manager();
    ASSERT_TRUE(gm->LoadPlayers());
    EXPECT_TRUE(gm->DeletePlayer("Alpha"));
    EXPECT_FALSE(Exists(DataFile("Alpha_state.xml")));
    ASSERT_NE(gm->GetCurrPlayer(), nullptr);
    EXPECT_EQ(gm->GetCurrPlayer()->name, "Beta");
    EXPECT_TRUE(gm->DeletePlayer("Beta"));
    EXPECT_EQ(gm->GetCurrPlayer(), nullptr);
    EXPECT_EQ(gm->GetProfilesCount(), 0);
    EXPECT_FALSE(gm->DeletePlayer("Beta"));
}

// Deleting a profile writes the list and nothing of the other profiles.
TEST_F(GameManagerTest, DeletingAProfileSavesNoOtherProfile)
{
    SaveAlphaAndBeta();
    const std::string beta = ReadText(DataFile("Beta_state.xml"));
    {
        auto gm = Manager();
        ASSERT_TRUE(gm->LoadPlayers());
        gm->GetPlayer("Beta")->gameState.SetState("Level", std::string("not saved"));
        EXPECT_TRUE(gm->DeletePlayer("Alpha"));
    }
    EXPECT_EQ(ReadText(DataFile("Beta_state.xml")), beta);
    auto gm = Manager();
    (void)gm->LoadPlayers();
    EXPECT_EQ(Names(*gm), (std::vector<std::string>{"Beta"}));
}

// A damaged profile list with no sound copy to fall back on, and no sound
// state file to make it again from, is moved aside; the state files stay
// where they are. One moved-aside copy is kept.
TEST_F(GameManagerTest, DamagedProfileListIsMovedAside)
{
    SaveAlphaAndBeta();
    ASSERT_EQ(std::remove(DataFile("users.xml.bak").c_str()), 0);
    for (const char* file :
         {"Alpha_state.xml", "Alpha_state.xml.bak", "Beta_state.xml", "Beta_state.xml.bak"})
        WriteText(DataFile(file), "<GameState><Data>");
    std::string list = ReadText(DataFile("users.xml"));
    ReplaceOnce(list, "Name=\"Beta\"", "Name=\"Bets\"");
    WriteText(DataFile("users.xml"), list);
    const std::vector<std::string> stateFiles = {"Alpha_state.xml", "Alpha_state.xml.bak", "Beta_state.xml",
                                                 "Beta_state.xml.bak"};
    std::vector<std::string> expected = stateFiles;
    expected.push_back("users.xml.damaged");

    auto gm = Manager();
    EXPECT_FALSE(gm->LoadPlayers());
    EXPECT_EQ(gm->last_players_load_result_, "profiles list corrupted");
    EXPECT_EQ(gm->GetProfilesCount(), 0);
    EXPECT_EQ(gm->GetCurrPlayer(), nullptr);
    EXPECT_EQ(Entries(save / "data"), expected);
    EXPECT_EQ(ReadText(DataFile("users.xml.damaged")), list);

    // Damaged again: the newer copy replaces the older one.
    WriteText(DataFile("users.xml"), "<Players><Profiles");
    EXPECT_FALSE(gm->LoadPlayers());
    EXPECT_EQ(gm->last_players_load_result_, "profiles list corrupted");
    EXPECT_EQ(Entries(save / "data"), expected);
    EXPECT_EQ(ReadText(DataFile("users.xml.damaged")), "<Players><Profiles");
    for (const std::string& file : stateFiles)
        EXPECT_EQ(ReadText(DataFile(file)), "<GameState><Data>") << file;
}

// One damaged byte anywhere in the profile list costs no profile: the last
// list read or written sound takes its place, and the list is written again.
TEST_F(GameManagerTest, DamagedProfileListFallsBackOnTheLastSoundCopy)
{
    auto saveThree = [this]
    {
        auto gm = Manager();
        for (const char* name : {"Alpha", "Beta", "Gamma"})
        {
            ASSERT_TRUE(gm->AddPlayer(name));
            gm->SetCurrentPlayer(name, true);
            gm->GetCurrPlayer()->gameState.SetState("Level", std::string("of ") + name);
        }
        gm->SetCurrentPlayer("Beta", true);
        ASSERT_TRUE(gm->SavePlayers());
    };
    saveThree();
    const std::string good = ReadText(DataFile("users.xml"));
    ASSERT_GT(good.size(), 100u);
    for (int place = 0; place < 10; ++place)
    {
        const size_t at = good.size() * place / 10 + 3;
        SCOPED_TRACE("byte " + std::to_string(at) + " of " + std::to_string(good.size()));
        std::string damaged = good;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x04);
        WriteText(DataFile("users.xml"), damaged);

        for (int start = 0; start < 2; ++start) // the next start finds the list written again
        {
            if (start == 1) // and needs no copy for it
            {
                ASSERT_EQ(std::remove(DataFile("users.xml.bak").c_str()), 0);
            }
            auto gm = Manager();
            (void)gm->LoadPlayers();
            EXPECT_EQ(gm->last_players_load_result_, "");
            ASSERT_EQ(Names(*gm), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
            for (const SPlayer* player : gm->GetPlayers())
                EXPECT_EQ(const_cast<SPlayer*>(player)->gameState.GetState("Level").Get(0),
                          "of " + player->name);
            ASSERT_NE(gm->GetCurrPlayer(), nullptr);
            EXPECT_EQ(gm->GetCurrPlayer()->name, "Beta");
        }
    }

    // A list nested deep enough to exhaust the parser's stack is damaged too.
    std::string deep;
    for (int i = 0; i < 40000; ++i)
        deep += "<Players>";
    WriteText(DataFile("users.xml"), deep);
    auto gm = Manager();
    EXPECT_FALSE(gm->LoadPlayers());
    EXPECT_EQ(Names(*gm), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

// The profile list and its copy both lost, three state files sound: the list
// is made again from the state files, with every profile, its name (also one
// a file name cannot hold), its progress, the order and the current one; it
// is logged once and written at once, so the next start finds it sound and a
// save never writes a list without them. A state file from before the files
// named their profiles gets the name its file name was made from, and goes
// last.
TEST_F(GameManagerTest, ALostListIsMadeAgainFromTheStateFiles)
{
    struct Case
    {
        const char* what;
        const char* list;   // nullptr: no file
        const char* backup; // likewise
    } cases[] = {
        {"both damaged", "<Players><Profiles CurrentPlayer=\"Zo", "<Players/"},
        {"the list damaged, no copy", "", nullptr},
        {"no list, the copy damaged", nullptr, "<Players><Checksum Value=\"1\"/></Players>"},
        {"neither there", nullptr, nullptr},
        {"no profiles in either", "<Players/>", "<Players/>"},
    };
    const std::vector<std::string> names = {"Zoë", "a/b", "Alpha"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        {
            auto gm = Manager();
            for (const std::string& name : names)
            {
                ASSERT_TRUE(gm->AddPlayer(name));
                gm->SetCurrentPlayer(name, true);
                gm->GetCurrPlayer()->gameState.SetState("Level", "of " + name);
            }
            gm->SetCurrentPlayer("a/b", true);
            gm->SetMusicVolume(0.75f);
            ASSERT_TRUE(gm->SavePlayers());
        }
        for (const auto& [file, text] :
             {std::pair{"users.xml", c.list}, std::pair{"users.xml.bak", c.backup}})
        {
            std::remove(DataFile(file).c_str());
            if (text)
                WriteText(DataFile(file), text);
        }
        std::remove((root / "Log.html").c_str());
        Corvane::CHtmlLog::GetInstance().SetPath(root / "Log.html");
        for (int start = 0; start < 2; ++start)
        {
            SCOPED_TRACE("start " + std::to_string(start));
            auto gm = Manager();
            EXPECT_EQ(gm->LoadPlayers(), start == 1);
            EXPECT_EQ(gm->last_players_load_result_, "");
            ASSERT_EQ(Names(*gm), names);
            for (SPlayer* player : gm->GetPlayers())
                EXPECT_EQ(player->gameState.GetState("Level").Get(0), "of " + player->name);
            ASSERT_NE(gm->GetCurrPlayer(), nullptr);
            EXPECT_EQ(gm->GetCurrPlayer()->name, "a/b");
            EXPECT_FLOAT_EQ(gm->GetMusicVolume(), 0.75f);
            ASSERT_TRUE(gm->SavePlayers());
        }
        const std::string log = ReadText(root / "Log.html");
        EXPECT_EQ(Count(log, "the list was made again from the state files"), 1u) << log;
        if (c.list && *c.list)
        {
            EXPECT_EQ(ReadText(DataFile("users.xml.damaged")), c.list);
        }
        if (c.backup)
        {
            EXPECT_EQ(ReadText(DataFile("users.xml.bak.damaged")), c.backup);
        }
        ASSERT_EQ(std::system(("rm -rf '" + save / "data" + "'").c_str()), 0);
    }

    // Files of an older version: no record of their profile.
    auto older = [this](const std::string& file)
    {
        Corvane::XMLDocument state("");
        ASSERT_TRUE(state.Load(file));
        for (const auto& child : state.GetRootElement()->GetElements())
        {
            auto& inner = child->GetElements();
            inner.erase(std::remove_if(inner.begin(), inner.end(),
                                       [](const auto& e) { return e->GetName() == "Profile"; }),
                        inner.end());
            if (child->GetName() == "Checksum")
            {
                child->GetAttributes().clear();
                child->AddAttribute("Value", std::to_string(Corvane::ElementChecksum(
                                                 state.GetRootElement()->GetElements().front())));
            }
        }
        ASSERT_TRUE(state.Save(file));
        ASSERT_TRUE(state.Save(file + ".bak"));
    };
    {
        auto gm = Manager();
        for (const char* name : {"Zoë", "a/b", "Alpha"})
            ASSERT_TRUE(gm->AddPlayer(name));
        ASSERT_TRUE(gm->SavePlayers());
    }
    older(DataFile("a%2Fb_state.xml"));
    ASSERT_EQ(std::remove(DataFile("users.xml").c_str()), 0);
    ASSERT_EQ(std::remove(DataFile("users.xml.bak").c_str()), 0);
    auto gm = Manager();
    EXPECT_FALSE(gm->LoadPlayers());
    EXPECT_EQ(Names(*gm), (std::vector<std::string>{"Zoë", "Alpha", "a/b"}));
}

TEST_F(GameManagerTest, ProfileListWithoutProfiles)
{
    ASSERT_EQ(std::system(("mkdir -p '" + save / "data" + "'").c_str()), 0);
    WriteText(DataFile("users.xml"), "<Players/>");
    auto gm = Manager();
    EXPECT_FALSE(gm->LoadPlayers());
    EXPECT_EQ(gm->last_players_load_result_, "profiles list corrupted");
    EXPECT_TRUE(Exists(DataFile("users.xml")));
}

// Each case edits Beta's state file; a damaged one without a good copy is
// dropped and moved aside.
TEST_F(GameManagerTest, DamagedStateFiles)
{
    struct Case
    {
        const char* what;
        std::string (*edit)(std::string);
        bool betaLoads;
    } cases[] = {
        {"a value changed",
         [](std::string s)
         {
             const size_t at = s.find("<MusicVolume>");
             s.insert(at + 13, "1");
             return s;
         },
         false},
        {"checksum removed, data kept",
         [](std::string s) { return s.substr(0, s.find("    <Checksum")) + "</GameState>"; }, false},
        {"data and checksum removed", [](std::string) { return std::string("<GameState/>"); }, true},
        {"not XML", [](std::string) { return std::string("<GameState><Data>"); }, false},
        {"indentation changed",
         [](std::string s)
         {
             std::string out;
             for (char c : s)
                 if (c != '\n')
                     out += c;
             return out;
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SaveAlphaAndBeta();
        const std::string beta = DataFile("Beta_state.xml");
        // With no last good copy to fall back on (see DamagedStateFilesFallBackOnTheirLastGoodCopy).
        ASSERT_EQ(std::remove((beta + ".bak").c_str()), 0);
        ASSERT_TRUE(ReadText(beta).find("<MusicVolume>") != std::string::npos);
        WriteText(beta, c.edit(ReadText(beta)));
        const std::string edited = ReadText(beta);

        auto gm = Manager();
        EXPECT_EQ(gm->LoadPlayers(), c.betaLoads);
        if (c.betaLoads)
        {
            EXPECT_EQ(Names(*gm), (std::vector<std::string>{"Alpha", "Beta"}));
            EXPECT_EQ(gm->last_players_load_result_, "");
        }
        else
        {
            EXPECT_EQ(Names(*gm), std::vector<std::string>{"Alpha"});
            EXPECT_EQ(gm->last_players_load_result_, "profile corrupted:Beta");
            EXPECT_FALSE(Exists(beta));
            EXPECT_EQ(ReadText(beta + ".damaged"), edited);
            std::remove((beta + ".damaged").c_str());
        }
        ASSERT_NE(gm->GetCurrPlayer(), nullptr);
        EXPECT_EQ(gm->GetCurrPlayer()->name, "Alpha");
    }
}

// One byte of a state file changed, at each of twenty places: the profile
// comes back each time with its progress and options of the last sound save
// (not an earlier one), from the last good copy kept beside the file; the
// damaged file is moved aside, and the next start finds the file whole again.
TEST_F(GameManagerTest, DamagedStateFilesFallBackOnTheirLastGoodCopy)
{
    {
        auto gm = Manager();
        ASSERT_TRUE(gm->AddPlayer("Alpha"));
        ASSERT_TRUE(gm->AddPlayer("Beta"));
        gm->SetCurrentPlayer("Beta", true);
        gm->GetCurrPlayer()->gameState.SetState("Level", "2");
        ASSERT_TRUE(gm->SavePlayers());
        gm->GetCurrPlayer()->gameState.SetState("Level", "3");
        gm->GetCurrPlayer()->gameState.AddState("Found", "key");
        gm->SetMusicVolume(0.25f);
        ASSERT_TRUE(gm->SavePlayers());
    }
    const std::string beta = DataFile("Beta_state.xml");
    const std::string good = ReadText(beta);
    ASSERT_GT(good.size(), 400u);
    int damaging = 0;
    for (int place = 0; place < 20; ++place)
    {
        const size_t at = good.size() * place / 20 + 3;
        SCOPED_TRACE("byte " + std::to_string(at) + " of " + std::to_string(good.size()));
        std::string damaged = good;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x04);
        WriteText(beta, damaged);
        WriteText(beta + ".bak", good); // as the last save left it
        std::remove((beta + ".damaged").c_str());

        for (int start = 0; start < 2; ++start) // the next start needs no copy
        {
            SCOPED_TRACE("start " + std::to_string(start));
            auto gm = Manager();
            const bool sound = gm->LoadPlayers();
            if (start == 0 && !sound)
                ++damaging;
            EXPECT_EQ(gm->last_players_load_result_, "");
            ASSERT_EQ(Names(*gm), (std::vector<std::string>{"Alpha", "Beta"}));
            ASSERT_NE(gm->GetCurrPlayer(), nullptr);
            EXPECT_EQ(gm->GetCurrPlayer()->name, "Beta");
            Corvane::CGameState& state = gm->GetCurrPlayer()->gameState;
            EXPECT_EQ(state.GetState("Level").Get(0), "3");
            EXPECT_TRUE(state.HasState("Found"));
            EXPECT_FLOAT_EQ(gm->GetMusicVolume(), 0.25f);
            if (start == 0 && !sound)
            {
                EXPECT_EQ(ReadText(beta + ".damaged"), damaged);
                EXPECT_EQ(ReadText(beta), good);
                ASSERT_EQ(std::remove((beta + ".bak").c_str()), 0);
            }
        }
        ASSERT_EQ(ReadText(beta + ".bak"), ReadText(beta)); // a sound load keeps the copy in step
    }
    EXPECT_GE(damaging, 12); // most places (15 of these) fail the check; the others do not matter to it

    // A state file that is gone altogether comes back from its copy too.
    ASSERT_EQ(std::remove(beta.c_str()), 0);
    auto gm = Manager();
    EXPECT_FALSE(gm->LoadPlayers());
    EXPECT_EQ(Names(*gm), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(ReadText(beta), good);
}

TEST_F(GameManagerTest, MissingStateFileDropsTheProfileAndItsSelection)
{
    SaveAlphaAndBeta();
    std::remove(DataFile("Alpha_state.xml").c_str());
    std::remove(DataFile("Alpha_state.xml.bak").c_str());
    auto gm = Manager();
    EXPECT_FALSE(gm->LoadPlayers());
    EXPECT_EQ(gm->last_players_load_result_, "profile corrupted:Alpha");
    EXPECT_EQ(Names(*gm), std::vector<std::string>{"Beta"});
    EXPECT_EQ(gm->GetCurrPlayer(), nullptr);
    EXPECT_FLOAT_EQ(gm->GetMusicVolume(), 0.5f);
}

// A name becomes a file name only in a form that stays inside the data
// folder and names no other file; the profile list keeps the name as typed.
TEST_F(GameManagerTest, UnsafeNamesStayInsideTheSaveFolder)
{
    struct Case
    {
        std::string name, stem;
    } cases[] = {
        {"Alpha", "Alpha"},
        {"Zoë", "Zoë"},
        {"a.b c", "a.b c"},
        {"../evil", "%2E%2E%2Fevil"},
        {"..", "%2E%2E"},
        {"a/b", "a%2Fb"},
        {"a\\..\\..\\b", "a%5C%2E%2E%5C%2E%2E%5Cb"},
        {"/etc/passwd", "%2Fetc%2Fpasswd"},
        {"tab\there\n", "tab%09here%0A"},
        {"c:x?*|<>\"", "c%3Ax%3F%2A%7C%3C%3E%22"},
    };
    auto gm = Manager();
    for (const Case& c : cases)
    {
        EXPECT_EQ(ProfileFileStem(c.name), c.stem) << c.name;
        EXPECT_TRUE(gm->AddPlayer(c.name)) << c.name;
    }
    gm->SetCurrentPlayer("../evil", true);
    ASSERT_TRUE(gm->SavePlayers());

    std::vector<std::string> expected = {"users.xml", "users.xml.bak"};
    for (const Case& c : cases)
    {
        expected.push_back(c.stem + "_state.xml");
        expected.push_back(c.stem + "_state.xml.bak");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(save / "data"), expected);
    EXPECT_EQ(Entries(save.Path()), std::vector<std::string>{"data"});
    EXPECT_NE(ReadText(DataFile("users.xml")).find("Name=\"../evil\""), std::string::npos);

    auto loaded = Manager();
    EXPECT_TRUE(loaded->LoadPlayers());
    ASSERT_EQ(loaded->GetProfilesCount(), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(loaded->GetPlayers()[i]->name, cases[i].name);
    ASSERT_NE(loaded->GetCurrPlayer(), nullptr);
    EXPECT_EQ(loaded->GetCurrPlayer()->name, "../evil");
}

TEST_F(GameManagerTest, AddingKeepsAStaleStateFileAside)
{
    ASSERT_EQ(std::system(("mkdir -p '" + save / "data" + "'").c_str()), 0);
    WriteText(DataFile("Alpha_state.xml"), "old progress");
    auto gm = Manager();
    ASSERT_TRUE(gm->AddPlayer("Alpha"));
    EXPECT_FALSE(gm->GetPlayers()[0]->gameState.HasState("Level"));
    EXPECT_FALSE(Exists(DataFile("Alpha_state.xml")));
    EXPECT_EQ(ReadText(DataFile("Alpha_state.xml.old")), "old progress");
}

TEST_F(GameManagerTest, OptionsLiveInTheCurrentProfile)
{
    auto gm = Manager();
    EXPECT_FLOAT_EQ(gm->GetMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(gm->GetSoundVolume(), 0.5f);
    EXPECT_TRUE(gm->GetFullScreen());
    EXPECT_TRUE(gm->GetShowCustomCursor());
    gm->SetSoundVolume(0.9f); // applied only
    EXPECT_FLOAT_EQ(gm->GetSoundVolume(), 0.5f);

    ASSERT_TRUE(gm->AddPlayer("Alpha"));
    gm->SetCurrentPlayer("Alpha", true);
    gm->SetMusicVolume(1.5f);
    gm->SetSoundVolume(0.25f);
    gm->SetFullScreen(false);
    gm->SetShowCustomCursor(false);
    EXPECT_FLOAT_EQ(gm->GetMusicVolume(), 1.5f);
    EXPECT_FLOAT_EQ(gm->GetSoundVolume(), 0.25f);
    EXPECT_FALSE(gm->GetFullScreen());
    EXPECT_FALSE(gm->GetShowCustomCursor());
    ASSERT_TRUE(gm->SavePlayers());

    auto loaded = Manager();
    ASSERT_TRUE(loaded->LoadPlayers());
    EXPECT_FLOAT_EQ(loaded->GetMusicVolume(), 1.5f);
    EXPECT_FLOAT_EQ(loaded->GetSoundVolume(), 0.25f);
    EXPECT_FALSE(loaded->GetFullScreen());
    EXPECT_FALSE(loaded->GetShowCustomCursor());
}

TEST_F(GameManagerTest, DebugTasksModeFollowsTheProfileName)
{
    const std::string code = CGameManager::DEFAULT_DEBUG_TASKS_CODE;
    ASSERT_EQ(code.size(), 9u);
    std::string otherCase = code;
    otherCase[0] = static_cast<char>(otherCase[0] ^ 0x20);
    struct Case
    {
        std::string name;
        bool debug;
    } cases[] = {{code, true}, {otherCase, false}, {"Alpha", false}, {"", false}};
    for (const Case& c : cases)
    {
        auto gm = Manager();
        if (!c.name.empty())
        {
            ASSERT_TRUE(gm->AddPlayer(c.name));
            gm->SetCurrentPlayer(c.name, true);
        }
        EXPECT_EQ(gm->IsDebugTasksMode(), c.debug) << c.name;
    }
    auto gm = Manager();
    gm->SetDebugTasksCode("Alpha");
    ASSERT_TRUE(gm->AddPlayer("Alpha"));
    gm->SetCurrentPlayer("Alpha", true);
    EXPECT_TRUE(gm->IsDebugTasksMode());
}

// The delayed calls through the script functions, on the global timer.
TEST_F(GameManagerTest, DelayedCallsFireOnTheGlobalTimer)
{
    CGameManager& gm = CGameManager::Instance();
    Corvane::Timer& timer = gm.GetGlobalTimer();
    timer.Clear();
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    lua_State* L = scripts.GetLuaState();
    auto fired = [&]
    {
        luabind::object value = luabind::globals(L)["fired"];
        return luabind::type(value) == LUA_TNUMBER ? luabind::object_cast<int>(value) : 0;
    };
    scripts.RunString("fired = 0 GTimerDoString('fired = fired + 1', 1.0)");
    timer.Update(0.5f);
    EXPECT_EQ(fired(), 0);
    scripts.RunString("GTimerPause()");
    EXPECT_TRUE(timer.IsPaused());
    scripts.RunString("paused = GTimerPaused()");
    EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(L)["paused"]));
    scripts.RunString("GTimerContinue()");
    timer.Update(0.5f);
    EXPECT_EQ(fired(), 0);
    timer.Update(0.01f); // the first tick after the delay has run out
    EXPECT_EQ(fired(), 1);
    timer.Update(5.0f);
    EXPECT_EQ(fired(), 1);

    // A function by name on an explicit timer; looked up when it fires.
    Corvane::Timer own;
    DelayScriptFunctionCall("Bump", 0.0f, &own);
    scripts.RunString("function Bump() fired = fired + 10 end");
    own.Update(0.01f);
    EXPECT_EQ(fired(), 11);
    own.Update(0.01f);
    EXPECT_EQ(fired(), 11);

    // A name that holds no function: reported, and the action still ends.
    DelayScriptFunctionCall("NoSuchFunction", 0.0f, &own);
    own.Update(0.01f);
    own.Update(0.01f);
    EXPECT_EQ(fired(), 11);

    scripts.RunString("GTimerDoString('fired = 100', 0) GTimerClear()");
    timer.Update(1.0f);
    EXPECT_EQ(fired(), 11);

    // No current screen: nothing is scheduled on a missing timer.
    ASSERT_EQ(gm.GetCurrentScreen(), nullptr);
    scripts.RunString("Timer('Bump', 0, nil) TimerDoString('fired = 0', 0, nil)");
    EXPECT_EQ(fired(), 11);
}

// A name that can never become a file is refused at once, with a log line,
// instead of being accepted and lost at the next start; the longest name that
// fits is saved and read back.
TEST_F(GameManagerTest, NamesThatCannotBeSavedAreRefused)
{
    // "<stem>_state.xml.damaged" must fit in 255 bytes.
    const std::string longest(255 - std::string("_state.xml.damaged").size(), 'n');
    struct Case
    {
        std::string name;
        bool added;
    } cases[] = {
        {"", false},
        {std::string(300, 'x'), false},
        {longest + "n", false},
        {std::string(80, '/'), false}, // 240 bytes once escaped
        {std::string("a\0b", 3), false},
        {longest, true},
        {std::string(70, '/'), true},
    };
    auto gm = Manager();
    for (const Case& c : cases)
        EXPECT_EQ(gm->AddPlayer(c.name), c.added) << c.name.size() << " bytes";
    EXPECT_NE(ReadText(root / "Log.html").find("the name is too long for a file name"), std::string::npos);
    EXPECT_NE(ReadText(root / "Log.html").find("the name is empty"), std::string::npos);
    for (SPlayer* player : gm->GetPlayers())
        player->gameState.SetState("Mine", "yes");
    ASSERT_TRUE(gm->SavePlayers());

    auto loaded = Manager();
    EXPECT_TRUE(loaded->LoadPlayers());
    EXPECT_EQ(Names(*loaded), (std::vector<std::string>{longest, std::string(70, '/')}));
    for (const SPlayer* player : loaded->GetPlayers())
        EXPECT_TRUE(player->gameState.HasState("Mine")) << player->name.size();
}

namespace
{

// A profile list naming the given profiles, with a sound checksum.
std::string ProfileList(const std::vector<std::string>& names)
{
    Corvane::XMLDocument list("Players");
    auto profiles = std::make_shared<Corvane::XMLDocument::XMLElement>("Profiles");
    for (const std::string& name : names)
    {
        auto player = std::make_shared<Corvane::XMLDocument::XMLElement>("Player");
        player->AddAttribute("Name", name);
        profiles->AddElement(player);
    }
    auto checksum = std::make_shared<Corvane::XMLDocument::XMLElement>("Checksum");
    checksum->AddAttribute("Value", std::to_string(Corvane::ElementChecksum(profiles)));
    list.GetRootElement()->AddElement(profiles);
    list.GetRootElement()->AddElement(checksum);
    return list.GetRootElement()->GetString("");
}

} // namespace

// Names whose state files fold together under letter case (a list made where
// case was not told apart): every profile stays in the list, the first keeps
// its file, each later one gets a file of its own, named in the list, and
// from then on each keeps its own progress.
TEST_F(GameManagerTest, NamesThatFoldTogetherKeepFilesOfTheirOwn)
{
    {
        auto gm = Manager();
        ASSERT_TRUE(gm->AddPlayer("Alpha"));
        gm->GetPlayers()[0]->gameState.SetState("Level", "7");
        ASSERT_TRUE(gm->SavePlayers());
    }
    WriteText(DataFile("users.xml"), ProfileList({"Alpha", "alpha", "Beta", "ALPHA"}));
    {
        auto gm = Manager();
        EXPECT_FALSE(gm->LoadPlayers());
        EXPECT_EQ(Names(*gm), (std::vector<std::string>{"Alpha", "alpha", "ALPHA"}));
        // Beta has no state file: dropped as before, for that reason only.
        EXPECT_EQ(gm->last_players_load_result_, "profile corrupted:Beta");
        for (SPlayer* player : gm->GetPlayers())
        {
            // Each starts from the progress its name found until now.
            EXPECT_EQ(player->gameState.GetState("Level").Get(0), "7") << player->name;
            player->gameState.SetState("Level", player->name);
        }
        ASSERT_TRUE(gm->SavePlayers());
    }
    EXPECT_EQ(Entries(save / "data"),
              (std::vector<std::string>{"ALPHA~3_state.xml", "ALPHA~3_state.xml.bak", "Alpha_state.xml",
                                        "Alpha_state.xml.bak", "alpha~2_state.xml", "alpha~2_state.xml.bak",
                                        "users.xml", "users.xml.bak"}));
    for (int start = 0; start < 2; ++start)
    {
        auto gm = Manager();
        EXPECT_TRUE(gm->LoadPlayers());
        ASSERT_EQ(Names(*gm), (std::vector<std::string>{"Alpha", "alpha", "ALPHA"}));
        for (SPlayer* player : gm->GetPlayers())
            EXPECT_EQ(player->gameState.GetState("Level").Get(0), player->name);
        ASSERT_TRUE(gm->SavePlayers());
    }
    // Deleting the first leaves the others with their own files.
    {
        auto gm = Manager();
        ASSERT_TRUE(gm->LoadPlayers());
        ASSERT_TRUE(gm->DeletePlayer("Alpha"));
    }
    auto gm = Manager();
    EXPECT_TRUE(gm->LoadPlayers());
    ASSERT_EQ(Names(*gm), (std::vector<std::string>{"alpha", "ALPHA"}));
    for (SPlayer* player : gm->GetPlayers())
        EXPECT_EQ(player->gameState.GetState("Level").Get(0), player->name);
    EXPECT_FALSE(gm->AddPlayer("Alpha~2")); // would be alpha's file
}

// A profile list made elsewhere may name profiles whose state files have
// longer names than a new profile gets, up to the longest a file system
// allows. They load, and every save of them goes through like any other.
TEST_F(GameManagerTest, ProfilesWithTheLongestFileNamesStaySaveable)
{
    {
        auto gm = Manager();
        ASSERT_TRUE(gm->AddPlayer("Alpha"));
        gm->GetPlayers()[0]->gameState.SetState("Level", "7");
        ASSERT_TRUE(gm->SavePlayers());
    }
    const std::string state = ReadText(DataFile("Alpha_state.xml"));
    const size_t ending = std::string(STATE_FILE_ENDING).size();
    std::vector<std::string> names;
    for (size_t length = MAX_FILE_STEM_LENGTH + 1; length + ending <= MAX_FILE_NAME_LENGTH; ++length)
    {
        names.push_back(std::string(length, static_cast<char>('a' + names.size())));
        WriteText(DataFile(names.back() + STATE_FILE_ENDING), state);
    }
    WriteText(DataFile("users.xml"), ProfileList(names));
    for (int start = 0; start < 3; ++start)
    {
        auto gm = Manager();
        EXPECT_TRUE(gm->LoadPlayers()) << start;
        EXPECT_EQ(gm->last_players_load_result_, "") << start;
        ASSERT_EQ(Names(*gm), names) << start;
        for (SPlayer* player : gm->GetPlayers())
        {
            EXPECT_EQ(player->gameState.GetState("Level").Get(0),
                      start == 0 ? "7" : player->name.substr(0, 1))
                << player->name.size() << " bytes";
            player->gameState.SetState("Level", player->name.substr(0, 1));
        }
        EXPECT_TRUE(gm->SavePlayers()) << start;
    }
    // Such a list lost with its copy is made again with them (they have no
    // copies of their own: those names would be too long). Alpha, whose file
    // this list never named, is not part of it.
    for (const char* file : {"users.xml", "users.xml.bak", "Alpha_state.xml", "Alpha_state.xml.bak"})
        ASSERT_EQ(std::remove(DataFile(file).c_str()), 0) << file;
    auto gm = Manager();
    (void)gm->LoadPlayers();
    EXPECT_EQ(gm->last_players_load_result_, "");
    EXPECT_EQ(Names(*gm), names);
}

// What an interrupted save leaves behind is cleared at the next start, a
// deleted profile is out of the list before its file goes, and a profile's
// file moved aside again and again leaves one copy.
TEST_F(GameManagerTest, InterruptedSavesAndDeletionsLeaveNothingBehind)
{
    SaveAlphaAndBeta();
    WriteText(DataFile("users.xml.tmp"), "<Players><Prof");
    WriteText(DataFile("Beta_state.xml.tmp"), "");
    WriteText(save / "app.ini", "[SYSTEM]");
    WriteText(save / "app.ini.tmp", "[SYS");
    WriteText(save / "notes.tmp", "not a save of the game's");
    {
        auto gm = Manager();
        EXPECT_TRUE(gm->LoadPlayers());
        EXPECT_TRUE(gm->DeletePlayer("Beta"));
        // Stopped here, before any other save.
    }
    EXPECT_EQ(Entries(save / "data"), (std::vector<std::string>{"Alpha_state.xml", "Alpha_state.xml.bak",
                                                                "users.xml", "users.xml.bak"}));
    EXPECT_EQ(Entries(save.Path()), (std::vector<std::string>{"app.ini", "data", "notes.tmp"}));
    {
        auto gm = Manager();
        EXPECT_TRUE(gm->LoadPlayers());
        EXPECT_EQ(gm->last_players_load_result_, "");
        EXPECT_EQ(Names(*gm), std::vector<std::string>{"Alpha"});
    }

    // Damaged three times, added anew twice: one copy beside the file.
    WriteText(DataFile("Alpha_state.xml.damaged.2"), "from an older version");
    for (int i = 0; i < 3; ++i)
    {
        SaveAlphaAndBeta();
        WriteText(DataFile("Alpha_state.xml"), "<GameState><Data>" + std::to_string(i));
        auto gm = Manager();
        EXPECT_FALSE(gm->LoadPlayers());
        EXPECT_EQ(ReadText(DataFile("Alpha_state.xml.damaged")), "<GameState><Data>" + std::to_string(i));
    }
    for (int i = 0; i < 2; ++i)
    {
        WriteText(DataFile("Alpha_state.xml"), "stale " + std::to_string(i));
        auto gm = Manager();
        EXPECT_TRUE(gm->AddPlayer("Alpha"));
    }
    EXPECT_EQ(Entries(save / "data"),
              (std::vector<std::string>{"Alpha_state.xml.bak.old", "Alpha_state.xml.old", "Beta_state.xml",
                                        "Beta_state.xml.bak", "Beta_state.xml.bak.old", "Beta_state.xml.old",
                                        "users.xml", "users.xml.bak"}));
    EXPECT_EQ(ReadText(DataFile("Alpha_state.xml.old")), "stale 1");
}
