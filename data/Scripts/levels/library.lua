-- The second level: the old library at night. The matches by the rug light
-- the lantern, and its light shows the letter under the desk.

Include("levels/level.lua")

local LIBRARY = "data/Textures/scenes/library/"

local scene = {
    title = "LEVEL_LIBRARY",
    background = LIBRARY .. "background.png",
    music = "level",
    loop = "clock", -- the clock ticks on, with the play field's pauses
    objects = {
        { name = "book_1", texture = LIBRARY .. "book.png", w = 84, h = 60, x = 150, y = 520, angle = 10, kind = "task" },
        { name = "book_2", texture = LIBRARY .. "book.png", w = 84, h = 60, x = 560, y = 448, kind = "task" },
        { name = "book_3", texture = LIBRARY .. "book.png", w = 84, h = 60, x = 930, y = 600, angle = -15, scale = 0.9,
          kind = "task" },
        { name = "candle", texture = LIBRARY .. "candle.png", w = 40, h = 90, x = 400, y = 428, kind = "task" },
        { name = "hourglass", texture = LIBRARY .. "hourglass.png", w = 56, h = 84, x = 700, y = 430, kind = "task" },
        { name = "feather", texture = LIBRARY .. "feather.png", w = 40, h = 96, x = 250, y = 290, angle = 30,
          scale = 0.8, kind = "task" },
        { name = "scroll", texture = LIBRARY .. "scroll.png", w = 90, h = 50, x = 520, y = 205, kind = "task" },
        { name = "matches", texture = LIBRARY .. "matches.png", w = 70, h = 44, x = 110, y = 615, angle = 12,
          kind = "tool" },
        { name = "lantern", texture = LIBRARY .. "lantern.png", w = 90, h = 130, x = 700, y = 575, frames = 2,
          kind = "target" },
        { name = "letter", texture = LIBRARY .. "letter.png", w = 80, h = 56, x = 470, y = 600, kind = "task",
          hidden = true },
    },
    tasks = {
        { key = "TASK_BOOK", plural = "TASK_BOOKS", objects = { "book_1", "book_2", "book_3" } },
        { key = "TASK_CANDLE", objects = { "candle" } },
        { key = "TASK_HOURGLASS", objects = { "hourglass" } },
        { key = "TASK_FEATHER", objects = { "feather" } },
        { key = "TASK_SCROLL", objects = { "scroll" } },
        { key = "TASK_LETTER", flag = true, objects = { "letter" } },
    },
    tools = {
        matches = { target = "lantern", reveals = { "letter" }, frames = { { 0.0, 0 }, { 0.2, 1 } } },
    },
}

function Library(name)
    return HiddenObjectLevel.new(name, scene)
end
