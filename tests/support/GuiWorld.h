// What the GUI control tests share: a platform fake with an engine and an
// entity manager over it, a texture and font cache over the fake, pictures in
// a scratch folder, one frame of input at a time, and counters kept by Lua
// functions that actions name.
#pragma once

#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "tests/support/ScreenWorld.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace testing_support
{

class GuiWorld : public ::testing::Test
{
protected:
    explicit GuiWorld(const std::string& logName = "GuiWorld") : world(logName)
    {
        Corvane::CResourceManager::SetInstanceForTesting(&cache);
        scripts.RunString(
            "GuiCount = {} "
            "function GuiCounter(name) return function() GuiCount[name] = (GuiCount[name] or 0) + 1 "
            "end end "
            "Clicked = GuiCounter('Clicked')");
    }
    ~GuiWorld() override
    {
        scripts.RunString("GuiCount = nil GuiCounter = nil Clicked = nil collectgarbage()");
        world.manager.reset(); // the entities go while the cache is still ours
        Corvane::CResourceManager::SetInstanceForTesting(nullptr);
    }

    // A picture file of the given size filled with one colour; its path.
    std::string Picture(const std::string& name, int w, int h, DWORD fill = 0xFFFFFFFF)
    {
        const std::string path = folder.Write(name);
        hge().pictures[path] = FakeHge::MakePicture(w, h, fill);
        return path;
    }
    void Mouse(float x, float y)
    {
        world.engine->mouseX = x;
        world.engine->mouseY = y;
        hge().mouseX = x;
        hge().mouseY = y;
    }
    // One frame with the keys that went down, are held and went up in it.
    void Frame(std::set<int> pressed = {}, std::set<int> held = {}, std::set<int> released = {},
               int typed = 0)
    {
        hge().keysPressed = std::move(pressed);
        hge().keysHeld = std::move(held);
        hge().keysReleased = std::move(released);
        hge().charValue = typed;
        world.Frame(0.016f);
        hge().keysPressed.clear();
        hge().keysReleased.clear();
        hge().charValue = 0;
    }
    // The left button: down, held, up.
    void Press() { Frame({HGEK_LBUTTON}, {HGEK_LBUTTON}); }
    void Hold() { Frame({}, {HGEK_LBUTTON}); }
    void Release() { Frame({}, {}, {HGEK_LBUTTON}); }
    // How often the Lua counter `name` (see GuiCounter) ran.
    int Count(const std::string& name)
    {
        luabind::object count = luabind::globals(scripts.GetLuaState())["GuiCount"][name];
        return luabind::type(count) == LUA_TNUMBER ? luabind::object_cast<int>(count) : 0;
    }
    FakeHge& hge() { return world.hge; }

    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    ScreenWorld world;
    TempFolder folder;
    Corvane::CResourceManager cache{&world.hge};
};

} // namespace testing_support
