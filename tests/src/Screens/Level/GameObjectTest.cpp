/*
 * Puts a C++ game object into the Lua state as a global, calls methods on it from a script chunk,
 * then reads the results back through luabind and from the object itself.
 */
#include "src/Screens/Level/GameObject.h"

#include "tests/src/Screens/Level/LevelWorld.h"

#include <gtest/gtest.h>

namespace
{

class GameObjectTest : public level_testing::LevelWorld
{
protected:
    GameObjectTest() : LevelWorld("GameObjectTest") {}
};

TEST_F(GameObjectTest, ScriptsUseItAsAGameObjectBaseAndAsAnEntity)
{
    auto* object = new CGameObject("vase", Anim("opaque"), 3, 4, 0, 0, 1, 1);
    scripts.SetGlobal("vase", object);
    scripts.RunString("VaseName = vase:GetName() "
                      "VaseHasParticles = vase:HasParticleSystem() "
                      "vase:SetX(10)");
    lua_State* L = scripts.GetLuaState();
    EXPECT_EQ(luabind::object_cast<std::string>(luabind::globals(L)["VaseName"]), "vase");
    EXPECT_FALSE(luabind::object_cast<bool>(luabind::globals(L)["VaseHasParticles"]));
    EXPECT_FLOAT_EQ(object->GetX(), 10.0f);
    // Clears the globals, so the script state keeps no reference to the object past this point.
    scripts.RunString("vase = nil VaseName = nil VaseHasParticles = nil");
}

} // namespace
