// What the level tests share: the screen world with an application (for the
// game-object factory), a texture cache over the fake platform with 8 x 8
// pictures, a game state for the player, the level's script rows, and a
// level script whose object writes every call it gets into the Lua list
// `Calls` (objects by name).
#pragma once

#include "Corvane/Core/FactoryBase.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "Corvane/Runtime/Application.h"
#include "Corvane/Saving/GameState.h"
#include "src/Base/GameScriptRows.h"
#include "src/Screens/Level/GameObject.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/LevelServices.h"
#include "tests/support/ScreenWorld.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace level_testing
{

class GameObjectFactory : public Corvane::CFactoryBase
{
public:
    Corvane::CGameObjectBase* Create(const std::string& name, Corvane::CAnimation* animation, float x,
                                     float y, float z, float angle, float hscale, float vscale) override
    {
        return new CGameObject(name, animation, x, y, z, angle, hscale, vscale);
    }
};

// A level script object that records its calls; the per-frame ones are left out.
inline const char* kRecordingLevel = R"(
Calls = {}
local quiet = { OnUpdate = true, OnMouseMove = true, OnUpdateCursorOverObject = true }
function Describe(v)
    if type(v) == 'userdata' then return v:GetName() end
    return tostring(v)
end
function RecordingObject()
    return setmetatable({}, { __index = function(t, method)
        if quiet[method] then return function() end end
        return function(self, ...)
            local line = { method }
            for i = 1, select('#', ...) do line[#line + 1] = Describe((select(i, ...))) end
            Calls[#Calls + 1] = table.concat(line, ' ')
        end
    end })
end
function TestLevel(name) return RecordingObject() end
)";

class LevelWorld : public ::testing::Test
{
protected:
    explicit LevelWorld(const std::string& logName) : world(logName, true)
    {
        AddGameScriptRows(); // the game's value types (Vector, lists of texts) and the level's classes
        Corvane::CResourceManager::SetInstanceForTesting(&cache);
        static_cast<Corvane::CApplication&>(*world.engine).SetFactory(new GameObjectFactory);
        SLevelServices& services = SLevelServices::Get();
        saved = services;
        services = SLevelServices();
        services.currentGameState = [this] { return &state; };
        AddPicture("opaque", [](int, int) { return 0xFF000000u; });
        AddPicture("clear", [](int, int) { return 0x00FFFFFFu; });
        AddPicture("left", [](int c, int) { return c < 4 ? 0xFF000000u : 0u; });
        // Stand-ins for the panel's and the game's script functions.
        scripts.RunString("Calls = {} "
                          "function PanelOnSceneLoad() end function PanelOnUpdate() end "
                          "function GetLevelResourcePath() return '' end "
                          "function IsDebugLocalization() return false end "
                          "function RegisterConsoleCommands() end");
        world.Frame(0.0f);
    }
    ~LevelWorld() override
    {
        world.manager.reset();
        Corvane::CResourceManager::SetInstanceForTesting(nullptr);
        SLevelServices::Get() = saved;
        scripts.RunString("Calls = nil TestLevel = nil RecordingObject = nil play_field = nil "
                          "IsDebugLocalization = nil GetAdditionalHintObjects = nil PanelOnSceneLoad = nil "
                          "PanelOnUpdate = nil GetLevelResourcePath = nil collectgarbage()");
    }

    template <class F>
    void AddPicture(const std::string& name, F texel)
    {
        const std::string path = folder.Write(name + ".png");
        testing_support::FakeHge::FakeTexture t = testing_support::FakeHge::MakePicture(8, 8);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                t.pixels[size_t(r) * size_t(t.createdWidth) + size_t(c)] = texel(c, r);
        world.hge.pictures[path] = t;
    }
    // The whole 8 x 8 picture, hot spot at its top-left corner.
    Corvane::CAnimation* Anim(const std::string& picture)
    {
        auto* a = new Corvane::CAnimation(cache.GetTexture(folder.Path() + "/" + picture + ".png"), 1, 0, 0,
                                          0, 8, 8);
        a->SetHotSpot(0, 0);
        return a;
    }
    // A level screen over `script` (run after the recording level script).
    CLevelScreen* Level(const std::string& script = std::string())
    {
        const std::string path = folder.Write("level.lua", std::string(kRecordingLevel) + script);
        return new CLevelScreen("TestLevel", path);
    }
    void Mouse(float x, float y)
    {
        world.engine->mouseX = x;
        world.engine->mouseY = y;
        world.hge.mouseX = x;
        world.hge.mouseY = y;
    }
    // One frame with the keys that went down and up in it.
    void Frame(std::set<int> pressed = {}, std::set<int> released = {}, float dt = 0.016f)
    {
        world.hge.keysPressed = std::move(pressed);
        world.hge.keysReleased = std::move(released);
        world.Frame(dt);
        world.hge.keysPressed.clear();
        world.hge.keysReleased.clear();
    }
    std::vector<std::string> Calls()
    {
        std::vector<std::string> out;
        luabind::object calls = luabind::globals(scripts.GetLuaState())["Calls"];
        if (luabind::type(calls) != LUA_TTABLE)
            return out;
        for (luabind::iterator i(calls), end; i != end; ++i)
            out.push_back(luabind::object_cast<std::string>(*i));
        return out;
    }
    void ClearCalls() { scripts.RunString("Calls = {}"); }

    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    testing_support::ScreenWorld world;
    testing_support::TempFolder folder;
    Corvane::CResourceManager cache{&world.hge};
    Corvane::CGameState state{"", Corvane::CGameState::EOwner::Profile};
    SLevelServices saved;
};

} // namespace level_testing
