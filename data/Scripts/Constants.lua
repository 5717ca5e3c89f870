-- Constants read before anything else runs (the program reads IS_COLLECTORS_EDITION
-- once, to choose the save folder and the window title).

-- The collector's edition keeps its saves in a folder of its own ("CE" rather than "SE").
IS_COLLECTORS_EDITION = false

-- Fonts: BMFont files, found by the texture and font cache by their file names.
FONT_TEXT = "data/FontUnicode/2.fnt"   -- body text; the panel's task rows use it too
FONT_TITLE = "data/FontUnicode/1.fnt"  -- titles and button captions
FONT_STORY = "data/FontUnicode/story.fnt" -- the same letters, read with colour tags

-- Text alignment flags of the fonts.
ALIGN_LEFT, ALIGN_RIGHT, ALIGN_CENTER = 0, 1, 2
ALIGN_TOP, ALIGN_BOTTOM, ALIGN_MIDDLE = 0, 4, 8

-- Drawing layers: the entity manager draws by layer first, then by z.
LAYER_SCREEN = 1
LAYER_DIALOG = 5
LAYER_MESSAGE = 8

-- The levels in the order they are played, with their script files.
LEVELS = {
    { name = "Garden", file = "data/Scripts/levels/garden.lua", textures = "data/Textures/scenes/garden",
      title = "LEVEL_GARDEN" },
    { name = "Library", file = "data/Scripts/levels/library.lua", textures = "data/Textures/scenes/library",
      title = "LEVEL_LIBRARY" },
}

-- Seconds the hint needs to recharge after use.
HINT_RECHARGE = 30

-- Key codes of Input_GetKeyState.
HGEK_LBUTTON = 0x01
HGEK_ENTER = 0x0D
HGEK_ESCAPE = 0x1B
