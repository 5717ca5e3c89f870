// The script reference, docs/scripting.md, must name everything a game's
// author can use or must provide. These tests hold it in step with the
// program: every class registered for the scripts (the whole registration
// table, framework and game rows, and the application's own class) with its
// methods, properties and constants, every global function, and every name
// the program calls or sets in Lua (the string literals given to the call
// helpers and to SetGlobal, found by reading the sources), and every name of a
// resource, text or panel object the program asks for that the sample game
// in data/ defines. A name added to the program without a line in the
// reference fails, and the message lists exactly the missing names.
//
// The reference counts a name when it is written in code form (`Name`, or
// inside a fenced block); a class's members must appear in the section whose
// heading names the class (or in the section of a base class that has them);
// a global function that shares its name with a method must also be written
// outside the sections of the classes having that method; the names the
// program asks for must be in the section "Names the program asks for".

#include "Corvane/Core/Lua51Compat.h"
#include "Corvane/Core/ScriptManager.h"
#include "src/Base/GameApp.h"
#include "src/Base/GameScriptRows.h"

extern "C"
{
#include <lauxlib.h>
#include <lualib.h>
}

#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/luabind.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// ---------------------------------------------------------------------------
// The reference: the names it writes in code form, and per heading.

using Words = std::set<std::string>;

void AddIdentifiers(const std::string& code, Words& words)
{
    static const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
    for (std::sregex_iterator it(code.begin(), code.end(), identifier), end; it != end; ++it)
        words.insert(it->str());
}

// The code of one line outside a fenced block: the text of its code spans
// (a run of n backticks up to the next run of exactly n backticks).
std::string CodeSpans(const std::string& line)
{
    const auto runAt = [&](size_t at)
    {
        const size_t after = line.find_first_not_of('`', at);
        return (after == std::string::npos ? line.size() : after) - at;
    };
    std::string code;
    size_t i = line.find('`');
    while (i != std::string::npos)
    {
        const size_t run = runAt(i);
        size_t close = line.find('`', i + run);
        while (close != std::string::npos && runAt(close) != run)
            close = line.find('`', close + runAt(close));
        if (close == std::string::npos)
            break;
        code += line.substr(i + run, close - i - run) + " ";
        i = line.find('`', close + run);
    }
    return code;
}

struct SReference
{
    Words all;                            // every name in code form
    std::map<std::string, Words> byName;  // a name of a heading -> the names of its section
    std::map<std::string, Words> byTitle; // a heading's text (without the #s) -> the names of its section
    // A name -> for each line it is written on, the names of the headings
    // whose sections hold that line.
    std::map<std::string, std::vector<Words>> places;
};

SReference ParseReference(const std::string& text)
{
    struct SOpen
    {
        int level;
        std::string title;
        Words heading;
        Words section;
    };
    SReference reference;
    std::vector<SOpen> open;
    const auto close = [&](int level)
    {
        while (!open.empty() && open.back().level >= level)
        {
            const SOpen& section = open.back();
            for (const std::string& name : section.heading)
                reference.byName[name].insert(section.section.begin(), section.section.end());
            reference.byTitle[section.title].insert(section.section.begin(), section.section.end());
            open.pop_back();
        }
    };
    std::istringstream lines(text);
    std::string line;
    bool fenced = false;
    while (std::getline(lines, line))
    {
        const size_t first = line.find_first_not_of(' ');
        const std::string trimmed = first == std::string::npos ? "" : line.substr(first);
        if (trimmed.rfind("```", 0) == 0 || trimmed.rfind("~~~", 0) == 0)
        {
            fenced = !fenced;
            continue;
        }
        Words words;
        if (fenced)
            AddIdentifiers(line, words);
        else
            AddIdentifiers(CodeSpans(line), words);
        if (!fenced && !line.empty() && line[0] == '#')
        {
            const int level = static_cast<int>(line.find_first_not_of('#'));
            close(level);
            const size_t title = line.find_first_not_of(' ', size_t(level));
            open.push_back({level, title == std::string::npos ? "" : line.substr(title), words, {}});
        }
        Words headings;
        for (SOpen& section : open)
        {
            section.section.insert(words.begin(), words.end());
            headings.insert(section.heading.begin(), section.heading.end());
        }
        for (const std::string& word : words)
            reference.places[word].push_back(headings);
        reference.all.insert(words.begin(), words.end());
    }
    close(0);
    return reference;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ReferenceText()
{
    return ReadFile(std::filesystem::path(VELMORA_SOURCE_DIR) / "docs" / "scripting.md");
}

// ---------------------------------------------------------------------------
// What the program registers, asked of the Lua state.

using StaticConstants = std::map<const char*, int, luabind::detail::ltstr>;

// luabind keeps a class's enum constants in a private member of its class
// record and offers no accessor; an explicit instantiation may name it.
struct SStaticConstantsTag
{
    using type = StaticConstants luabind::detail::class_rep::*;
    friend type Member(SStaticConstantsTag);
};
template <class Tag, typename Tag::type M>
struct SReach
{
    friend typename Tag::type Member(Tag) { return M; }
};
template struct SReach<SStaticConstantsTag, &luabind::detail::class_rep::m_static_constants>;

struct SScriptClass
{
    std::vector<std::string> bases;
    Words members;   // methods and properties, the operators and constructor left out
    Words constants; // enum values
};

struct SRegistered
{
    std::map<std::string, SScriptClass> classes;
    Words functions; // global functions the program registered
};

Words GlobalNames(lua_State* L, bool cFunctionsOnly)
{
    Words names;
    lua_pushglobaltable(L);
    lua_pushnil(L);
    while (lua_next(L, -2))
    {
        if (lua_type(L, -2) == LUA_TSTRING && (!cFunctionsOnly || lua_iscfunction(L, -1)))
            names.insert(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return names;
}

// What a fresh state has before the program adds anything: Lua's libraries,
// luabind's own functions and the Lua 5.1 additions.
Words BaselineGlobals()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luabind::open(L);
    (void)Corvane::OpenLua51Compat(L);
    Words names = GlobalNames(L, false);
    lua_close(L);
    return names;
}

SRegistered RegisteredNames()
{
    AddGameScriptRows();
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState(); // runs every row
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
    // The application registers its class itself, at the end of its start-up.
    if (!registry->find_class(luabind::type_id(typeid(GameApp))))
        (void)RegisterGameAppScript();

    SRegistered registered;
    std::set<const void*> classObjects;
    for (const auto& entry : registry->get_classes())
    {
        luabind::detail::class_rep* crep = entry.second;
        if (!crep || !crep->name())
            continue;
        classObjects.insert(crep);
        SScriptClass& c = registered.classes[crep->name()];
        for (const luabind::detail::class_rep* base : crep->bases())
            c.bases.push_back(base->name());
        crep->get_table(L);
        lua_pushnil(L);
        while (lua_next(L, -2))
        {
            lua_pop(L, 1);
            if (lua_type(L, -1) == LUA_TSTRING)
            {
                const std::string name = lua_tostring(L, -1);
                if (name.rfind("__", 0) != 0)
                    c.members.insert(name);
            }
        }
        lua_pop(L, 1);
        for (const auto& constant : crep->*Member(SStaticConstantsTag()))
            c.constants.insert(constant.first);
    }

    const Words baseline = BaselineGlobals();
    for (const std::string& name : GlobalNames(L, true))
        if (!baseline.count(name))
            registered.functions.insert(name);
    return registered;
}

// The members a class adds to those of its bases (all the way up).
Words OwnMembers(const SRegistered& registered, const std::string& name)
{
    Words inherited;
    std::vector<std::string> pending = registered.classes.at(name).bases;
    std::set<std::string> seen;
    while (!pending.empty())
    {
        const std::string base = pending.back();
        pending.pop_back();
        if (!seen.insert(base).second || !registered.classes.count(base))
            continue;
        const SScriptClass& c = registered.classes.at(base);
        inherited.insert(c.members.begin(), c.members.end());
        pending.insert(pending.end(), c.bases.begin(), c.bases.end());
    }
    Words own;
    for (const std::string& member : registered.classes.at(name).members)
        if (!inherited.count(member))
            own.insert(member);
    return own;
}

// ---------------------------------------------------------------------------
// What the program calls or sets in Lua by name, read from its sources.

// The text with its comments blanked out, string and character literals kept.
std::string WithoutComments(const std::string& text)
{
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const char c = out[i];
        if (c == '"' || c == '\'')
        {
            for (++i; i < out.size() && out[i] != c; ++i)
                if (out[i] == '\\')
                    ++i;
        }
        else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/')
        {
            for (; i < out.size() && out[i] != '\n'; ++i)
                out[i] = ' ';
        }
        else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*')
        {
            const size_t end = out.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
            --i;
        }
    }
    return out;
}

struct SNameUse
{
    std::string name;
    std::string where; // file:line of its first use
};

// The names a source text gives to the program's call helpers (CallFunction,
// CallMethod, the screens' and level's Call... helpers, luabind's call_member)
// as their first or second argument, to SetGlobal, to globals(L)[...] and to
// lua_getglobal, and every literal of a callback's form "On..." wherever it
// is written.
std::vector<SNameUse> NamesUsedInLua(const std::string& source, const std::string& file)
{
    static const std::vector<std::regex> patterns = {
        std::regex(R"(\b[Cc]all\w*\s*(?:<[^;{}]*?>)?\s*\(\s*"(\w+)\")"),
        std::regex(R"(\b[Cc]all\w*\s*(?:<[^;{}]*?>)?\s*\(\s*[^",;(){}]+,\s*"(\w+)\")"),
        std::regex(R"(\bSetGlobal\s*\(\s*"(\w+)\")"),
        std::regex(R"(\bglobals\s*\(\s*\w+\s*\)\s*\[\s*"(\w+)\")"),
        std::regex(R"(\blua_getglobal\s*\(\s*\w+\s*,\s*"(\w+)\")"),
        std::regex(R"("(On[A-Z][A-Za-z0-9]*)\")"),
    };
    const std::string code = WithoutComments(source);
    std::vector<SNameUse> uses;
    for (const std::regex& pattern : patterns)
        for (std::sregex_iterator it(code.begin(), code.end(), pattern), end; it != end; ++it)
        {
            const size_t line = 1 + std::count(code.begin(), code.begin() + it->position(1), '\n');
            uses.push_back({(*it)[1].str(), file + ":" + std::to_string(line)});
        }
    return uses;
}

std::map<std::string, std::string> NamesUsedInLuaByTheProgram()
{
    std::map<std::string, std::string> names;
    const std::filesystem::path root(VELMORA_SOURCE_DIR);
    for (const char* folder : {"Corvane", "src", "app"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder))
        {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            const std::string file = std::filesystem::relative(entry.path(), root).generic_string();
            for (const SNameUse& use : NamesUsedInLua(ReadFile(entry.path()), file))
                names.emplace(use.name, use.where);
        }
    return names;
}

// ---------------------------------------------------------------------------
// Names of resources, texts and objects the program asks for: those the
// sample game defines and the program's sources spell as a whole literal.

// Every whole string literal of a source text, those in comments left out
// (a raw literal R"d(...)d" is skipped: its text is code, not a name).
Words StringLiterals(const std::string& code)
{
    Words literals;
    const auto identifierChar = [](char c)
    { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t i = 0; i < code.size(); ++i)
    {
        const char c = code[i];
        if (c == '/' && i + 1 < code.size() && code[i + 1] == '/')
        {
            i = code.find('\n', i);
            if (i == std::string::npos)
                break;
        }
        else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*')
        {
            i = code.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            ++i;
        }
        else if (c == 'R' && i + 1 < code.size() && code[i + 1] == '"' &&
                 (i == 0 || !identifierChar(code[i - 1])))
        {
            const size_t open = code.find('(', i + 2);
            const size_t close = open == std::string::npos
                                     ? open
                                     : code.find(")" + code.substr(i + 2, open - i - 2) + "\"", open);
            if (close == std::string::npos)
                break;
            i = close + (open - i - 2) + 1;
        }
        else if (c == '"' || c == '\'')
        {
            std::string text;
            for (++i; i < code.size() && code[i] != c; ++i)
            {
                if (code[i] == '\\' && i + 1 < code.size())
                    text += code[i++];
                text += code[i];
            }
            if (c == '"')
                literals.insert(text);
        }
    }
    return literals;
}

Words StringLiteralsOfTheProgram()
{
    Words literals;
    const std::filesystem::path root(VELMORA_SOURCE_DIR);
    for (const char* folder : {"Corvane", "src", "app"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder))
        {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
                for (const std::string& literal : StringLiterals(ReadFile(entry.path())))
                    literals.insert(literal);
        }
    return literals;
}

void AddMatches(const std::string& text, const std::regex& pattern, Words& names)
{
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        names.insert((*it)[1].str());
}

// What the sample game in data/ defines by name: the blocks of its resource
// script, the keys of its string table, and the game objects and sounds its
// scripts make under a literal name.
Words NamesTheSampleDefines()
{
    const std::filesystem::path data = std::filesystem::path(VELMORA_SOURCE_DIR) / "data";
    Words names;
    static const std::regex block(
        R"((?:^|\n)[ \t]*(?:Texture|Sprite|Animation|Font|Particle|Sound|Music|Stream|StringTable|Resource|Target|Distortion)[ \t]+(\w+))",
        std::regex::icase);
    AddMatches(ReadFile(data / "Resource" / "main.res"), block, names);
    static const std::regex key(R"((?:^|\n)[ \t]*(\w+)[ \t]*=[ \t]*")");
    AddMatches(ReadFile(data / "text" / "CzechUnicode.txt"), key, names);
    static const std::regex made(R"(\b(?:CreateObject|LoadSound)\s*\(\s*"(\w+)\")");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "Scripts"))
        if (entry.is_regular_file() && entry.path().extension() == ".lua")
            AddMatches(ReadFile(entry.path()), made, names);
    return names;
}

std::string Listed(const std::vector<std::string>& missing)
{
    std::string text;
    for (const std::string& line : missing)
        text += "\n  " + line;
    return text;
}

} // namespace

// The checkers themselves, on small texts: a checker that found nothing
// would let every name pass.
TEST(ScriptReferenceTest, ReadsCodeNamesAndSectionsOfTheReference)
{
    const SReference reference =
        ParseReference("# Top\n"
                       "Prose Hidden here, then `Shown:Call(x)` and ``a `tick` b``.\n"
                       "## `Alpha` and `Beta`\n"
                       "| `First` | text |\n"
                       "```lua\n"
                       "## `Fake` heading\n"
                       "Fenced()\n"
                       "```\n"
                       "### `Sub`\n"
                       "`Deep`\n"
                       "## `Gamma`\n"
                       "`Last`\n");
    for (const char* name :
         {"Shown", "Call", "x", "a", "tick", "b", "First", "Fake", "Fenced", "Deep", "Last"})
        EXPECT_TRUE(reference.all.count(name)) << name;
    for (const char* name : {"Prose", "Hidden", "Top", "then", "and"})
        EXPECT_FALSE(reference.all.count(name)) << name;
    // A line starting with "#" inside a fenced block is code, not a heading.
    EXPECT_FALSE(reference.byName.count("Fake"));
    // A section runs to the next heading of its level, its sub-sections included.
    EXPECT_EQ(reference.byName.at("Alpha"),
              (Words{"Alpha", "Beta", "First", "Fake", "heading", "Fenced", "Sub", "Deep"}));
    EXPECT_EQ(reference.byName.at("Beta"), reference.byName.at("Alpha"));
    EXPECT_EQ(reference.byName.at("Gamma"), (Words{"Gamma", "Last"}));
    EXPECT_FALSE(reference.byName.count("Top"));
    // Each line of a name, with the headings whose sections hold it.
    EXPECT_EQ(reference.places.at("Deep"), (std::vector<Words>{{"Alpha", "Beta", "Sub"}}));
    EXPECT_EQ(reference.places.at("Shown"), (std::vector<Words>{{}}));
    EXPECT_EQ(reference.places.at("Last"), (std::vector<Words>{{"Gamma"}}));
    // And each section by its heading's text.
    EXPECT_EQ(reference.byTitle.at("`Gamma`"), (Words{"Gamma", "Last"}));
    EXPECT_EQ(reference.byTitle.at("Top").count("Deep"), 1u);
}

TEST(ScriptReferenceTest, FindsTheNamesTheSourcesCallInLua)
{
    const std::string source = R"(
        scripts.CallFunction("StartApplication");
        name = scripts.CallFunction<std::string>("GetName", this);
        Corvane::CScriptManager::GetInstance().CallMethod(levelObject, "OnThing", x);
        auto* o = scripts.CallMethod<Corvane::CGameObjectBase*>(
            screen, "GetToolObject", name);
        CallLevel("OnLoaded");
        Call("OnUpdate", dt);
        luabind::call_member<void>(levelObject, "OnDestroy");
        scripts.SetGlobal("SCR_W", 1024);
        luabind::object e = luabind::globals(L)["IS_EDITION"];
        lua_getglobal(L, "ScreenDidFinish");
        static constexpr const char* kEvent = "OnFarAway";
        // CallFunction("InAComment");
        /* SetGlobal("InABlock", 1); */
        Log("a text, \"CallFunction(\\\"Quoted\\\")\"");
        CallFunction(name.c_str());
    )";
    std::set<std::string> found;
    for (const SNameUse& use : NamesUsedInLua(source, "file.cpp"))
        found.insert(use.name);
    EXPECT_EQ(found, (std::set<std::string>{"StartApplication", "GetName", "OnThing", "GetToolObject",
                                            "OnLoaded", "OnUpdate", "OnDestroy", "SCR_W", "IS_EDITION",
                                            "ScreenDidFinish", "OnFarAway"}));
    // The place of a use is reported with its line.
    EXPECT_EQ(NamesUsedInLua("\n\nCallFunction(\"X\");", "a.cpp").at(0).where, "a.cpp:3");
}

TEST(ScriptReferenceTest, EveryRegisteredClassMemberAndFunctionIsInTheReference)
{
    const SRegistered registered = RegisteredNames();
    // Sanity: the whole table ran, the game's rows and the application's class included.
    for (const char* name :
         {"CEntity", "CScreenEx", "CLevelScreen", "CGameManager", "MovieEntity", "GameApp"})
        ASSERT_TRUE(registered.classes.count(name)) << name << " is not registered";
    for (const char* name : {"CreateButton", "load_level", "PlaySound", "GetGameApp", "SetSystemWallpaper"})
        ASSERT_TRUE(registered.functions.count(name)) << name << " is not registered";

    const SReference reference = ParseReference(ReferenceText());
    std::vector<std::string> missing;
    for (const auto& [name, c] : registered.classes)
    {
        const auto section = reference.byName.find(name);
        if (section == reference.byName.end())
        {
            missing.push_back("class " + name + " (no heading names `" + name + "`)");
            continue;
        }
        for (const std::string& member : OwnMembers(registered, name))
            if (!section->second.count(member))
                missing.push_back("method or property " + name + ":" + member + " (not in the section of `" +
                                  name + "`)");
        for (const std::string& constant : c.constants)
            if (!section->second.count(constant))
                missing.push_back("constant " + name + "." + constant + " (not in the section of `" + name +
                                  "`)");
    }
    for (const std::string& function : registered.functions)
    {
        if (!reference.all.count(function))
        {
            missing.push_back("global function " + function);
            continue;
        }
        // A global function that shares its name with a method counts only
        // where no section of a class having that method holds it: the
        // method's line does not tell an author about the function.
        Words owners;
        for (const auto& [name, c] : registered.classes)
            if (c.members.count(function))
                owners.insert(name);
        const std::vector<Words>& places = reference.places.at(function);
        const bool outside = std::any_of(places.begin(), places.end(),
                                         [&](const Words& headings)
                                         {
                                             return std::none_of(headings.begin(), headings.end(),
                                                                 [&](const std::string& heading)
                                                                 { return owners.count(heading) != 0; });
                                         });
        if (!outside)
        {
            std::string sections;
            for (const std::string& owner : owners)
                sections += (sections.empty() ? "`" : ", `") + owner + "`";
            missing.push_back("global function " + function + " (written only in the sections of " +
                              sections + ", which have a method of that name)");
        }
    }
    EXPECT_TRUE(missing.empty()) << "docs/scripting.md lacks " << missing.size()
                                 << " registered name(s); write each in code form, `Name`:"
                                 << Listed(missing);
}

TEST(ScriptReferenceTest, EveryNameTheProgramCallsOrSetsInLuaIsInTheReference)
{
    const std::map<std::string, std::string> used = NamesUsedInLuaByTheProgram();
    for (const char* name :
         {"StartApplication", "OnLoaded", "OnObjectReachPanel", "PanelOnSceneLoad", "GetToolObject",
          "ScreenButtonMouseLeave", "play_field", "IS_COLLECTORS_EDITION"})
        ASSERT_TRUE(used.count(name)) << "the source scan no longer finds " << name;

    const SReference reference = ParseReference(ReferenceText());
    std::vector<std::string> missing;
    for (const auto& [name, where] : used)
        if (!reference.all.count(name))
            missing.push_back(name + " (" + where + ")");
    EXPECT_TRUE(missing.empty()) << "docs/scripting.md lacks " << missing.size()
                                 << " callback or global name(s) the program uses in Lua; write each in code "
                                    "form, `Name`, with what it is for:"
                                 << Listed(missing);
}

TEST(ScriptReferenceTest, FindsTheWholeStringLiteralsOfASource)
{
    const Words found =
        StringLiterals("a(\"CursorDefault\"); b('\"'); c(\"say \\\"hi\\\"\");\n"
                       "// d(\"InAComment\");\n"
                       "/* e(\"InABlock\"); */ f(\"After\");\n"
                       "const char* lua = R\"lua(x = \"InRawCode\" -- \")lua\"; g(\"Last\");\n"
                       "char q = '\\''; h(\"Quote'Inside\");\n");
    EXPECT_EQ(found, (Words{"CursorDefault", "say \\\"hi\\\"", "After", "Last", "Quote'Inside"}));
}

// The names of resources, texts and panel objects the program asks for are
// found where the sample game defines them (its resource script, string
// table and scripts) and the program's sources spell them: each such name
// must be in the section "Names the program asks for".
TEST(ScriptReferenceTest, NamesTheProgramAsksForThatTheSampleDefinesAreInTheReference)
{
    const Words literals = StringLiteralsOfTheProgram();
    const Words defined = NamesTheSampleDefines();
    Words asked;
    std::set_intersection(literals.begin(), literals.end(), defined.begin(), defined.end(),
                          std::inserter(asked, asked.end()));
    // Sanity: each kind of name is still found.
    for (const char* name :
         {"CursorDefault", "ZoneHighlightParticle", "Main", "QuorvelLogoMini", "panel_bottom_ho", "hint",
          "NO_SOUND_CARD", "CREDITS_PRODUCERS", "CREDITS_ALL_RIGHTS"})
        ASSERT_TRUE(asked.count(name)) << "the scan no longer finds " << name;

    const SReference reference = ParseReference(ReferenceText());
    const auto section = reference.byTitle.find("5. Names the program asks for");
    ASSERT_NE(section, reference.byTitle.end())
        << "docs/scripting.md has no section \"5. Names the program asks for\"";
    std::vector<std::string> missing;
    for (const std::string& name : asked)
        if (!section->second.count(name))
            missing.push_back(name);
    EXPECT_TRUE(missing.empty())
        << "the section \"5. Names the program asks for\" of docs/scripting.md lacks " << missing.size()
        << " name(s) that the program's sources spell and the sample game defines "
           "(in data/Resource/main.res, data/text/CzechUnicode.txt or a script); "
           "write each in code form, `Name`, with what the program asks it for:"
        << Listed(missing);
}
