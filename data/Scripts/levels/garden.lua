-- The first level: a summer garden. The key lying in the grass opens the
-- chest, and the ring inside it is the last thing to find.

Include("levels/level.lua")

local GARDEN = "data/Textures/scenes/garden/"

local scene = {
    title = "LEVEL_GARDEN",
    background = GARDEN .. "background.png",
    music = "level",
    ambient = "garden",
    ambientLength = 12,
    objects = {
        { name = "apple", texture = GARDEN .. "apple.png", w = 60, h = 64, x = 215, y = 470, kind = "task" },
        { name = "mushroom_1", texture = GARDEN .. "mushroom.png", w = 56, h = 60, x = 62, y = 600, kind = "task" },
        { name = "mushroom_2", texture = GARDEN .. "mushroom.png", w = 56, h = 60, x = 420, y = 520, scale = 0.8,
          kind = "task" },
        { name = "mushroom_3", texture = GARDEN .. "mushroom.png", w = 56, h = 60, x = 760, y = 600, scale = 0.9,
          angle = -10, kind = "task" },
        { name = "butterfly", texture = GARDEN .. "butterfly.png", w = 70, h = 56, x = 760, y = 190, angle = 15,
          kind = "task" },
        { name = "watering_can", texture = GARDEN .. "watering_can.png", w = 96, h = 70, x = 640, y = 560,
          kind = "task" },
        { name = "snail", texture = GARDEN .. "snail.png", w = 76, h = 50, x = 720, y = 447, scale = 0.8, kind = "task" },
        { name = "key", texture = GARDEN .. "key.png", w = 80, h = 40, x = 300, y = 612, angle = -20, kind = "tool" },
        { name = "chest", texture = GARDEN .. "chest.png", w = 120, h = 100, x = 890, y = 590, frames = 2,
          kind = "target" },
        { name = "ring", texture = GARDEN .. "ring.png", w = 48, h = 48, x = 890, y = 572, z = 2, kind = "task",
          hidden = true },
    },
    tasks = {
        { key = "TASK_APPLE", objects = { "apple" } },
        { key = "TASK_MUSHROOM", plural = "TASK_MUSHROOMS", objects = { "mushroom_1", "mushroom_2", "mushroom_3" } },
        { key = "TASK_BUTTERFLY", objects = { "butterfly" } },
        { key = "TASK_WATERING_CAN", objects = { "watering_can" } },
        { key = "TASK_SNAIL", objects = { "snail" } },
        { key = "TASK_RING", flag = true, objects = { "ring" } },
    },
    tools = {
        key = { target = "chest", reveals = { "ring" }, frames = { { 0.0, 0 }, { 0.3, 1 } } },
    },
}

-- The program makes the level's object through the function named like the level.
function Garden(name)
    return HiddenObjectLevel.new(name, scene)
end
