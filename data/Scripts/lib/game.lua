-- The game's flow: which screen is up, the levels in order, and what comes
-- after each of them.

Game = { current = nil, currentKind = nil, level = nil }

-- Screen kinds and the file and class each one is made from.
local SCREENS = {
    start = { file = "data/Scripts/screens/start.lua", open = function() return StartScreen.Open() end },
    profiles = { file = "data/Scripts/screens/profiles.lua", class = "ProfilesScreen" },
    menu = { file = "data/Scripts/screens/menu.lua", class = "MainMenu" },
    options = { file = "data/Scripts/screens/options.lua", class = "OptionsScreen" },
    interlude = { file = "data/Scripts/screens/interlude.lua", class = "InterludeScreen" },
    credits = { file = "data/Scripts/screens/credits.lua", open = function() return CreditsScreen.Open() end },
}

-- Closes the screen that is up and opens a screen of the kind.
function Game.Show(kind)
    if Game.current then
        Game.current:Close()
        Game.current = nil
    end
    local s = SCREENS[kind]
    if s.open then
        Include(s.file:sub(#"data/Scripts/" + 1))
        Game.current = s.open()
    else
        Game.current = Screen.Open(s.file, s.class)
    end
    Game.currentKind = kind
end

-- The first screen after the start: the profiles when nobody plays yet.
function Game.AfterStart()
    if Progress.PlayerName() then
        Game.Show("menu")
    else
        Game.Show("profiles")
    end
end

function Game.LevelByName(name)
    for i, level in ipairs(LEVELS) do
        if level.name == name then
            return level, i
        end
    end
    return nil
end

-- Opens the level of that index in LEVELS. The level screen becomes the
-- current screen; the level's object reaches Game.level from its OnLoaded.
function Game.StartLevel(index)
    if Game.current then
        Game.current:Close()
        Game.current = nil
    end
    Game.currentKind = "level"
    local level = LEVELS[index]
    Trace.Event("level", "open", level.name)
    load_level(level.name, level.file)
end

-- A level has been played to its end: the next one opens to the profile,
-- and the interlude movie (after the first) or the credits (after the last) follow.
function Game.LevelFinished(levelObject)
    local _, index = Game.LevelByName(levelObject.name)
    Progress.TraceSave("saved", Progress.ReachLevel(math.min(index + 1, #LEVELS)))
    Game.level = nil
    levelObject.screen:DestroySelf()
    if index < #LEVELS then
        Game.nextLevel = index + 1
        Game.Show("interlude")
    else
        Game.Show("credits")
    end
end

-- The player leaves a level through the panel's menu button.
function Game.LeaveLevel(levelObject)
    Trace.Event("level", "left", levelObject.name)
    Game.level = nil
    levelObject.screen:DestroySelf()
    Game.Show("menu")
end

-- The textures of every level are loaded in the background while the
-- player is in the menus; the level screen ages the groups it does not need.
function Game.PreloadLevels()
    if not IsPreloadManagerEnabled() then
        return
    end
    for _, level in ipairs(LEVELS) do
        GResourcePreloadManager:PreloadTextures(level.textures, GResourcePreloadManager:ParseFolder(level.textures))
    end
end

-- The profiles are saved every few minutes on the global timer, which runs
-- whatever screen is up (and stops while the game is suspended).
local AUTOSAVE_SECONDS = 120

function Game.StartAutoSave()
    GTimerDoString("Game.AutoSave()", AUTOSAVE_SECONDS)
end

function Game.AutoSave()
    if Progress.PlayerName() then
        if GM:SavePlayers() then
            Trace.Event("profile", "autosaved", Progress.PlayerName())
        else
            Progress.TraceSave("autosaved", false)
        end
    end
    Game.StartAutoSave()
end

-- A message box over whatever is on screen, closed by its button.
Message = Class()

function Game.ShowMessage(title, text)
    Message.new(title, text)
end

function Message:init(title, text)
    self.screen = CreateScreen()
    self.screen:SetName("message")
    self.screen:SetLayer(LAYER_DIALOG)
    UI.Picture(self.screen, "data/Textures/ui/frame.png", SCR_W / 2, SCR_H / 2, 1):SetScale(0.7)
    UI.Text(self.screen, title, SCR_W / 2, SCR_H / 2 - 110, { literal = true, font = FONT_TITLE, scale = 0.6 })
    UI.Text(self.screen, text, SCR_W / 2, SCR_H / 2 - 40, { literal = true, box = { 380, 120 } })
    UI.Button(self.screen, self, "message_ok", "BUTTON_OK", SCR_W / 2, SCR_H / 2 + 110, "OnOk", true)
    SetFocusTo(self.screen)
end

function Message:OnOk()
    ReleaseFocus(self.screen)
    self.screen:ScreenDestroy()
end

-- A question over whatever is on screen: a button to go ahead and one to
-- leave it. The one clicked calls its method of `owner` (`onYes` or `onNo`).
Confirm = Class()

function Game.Confirm(title, text, yesKey, owner, onYes, onNo)
    return Confirm.new(title, text, yesKey, owner, onYes, onNo)
end

function Confirm:init(title, text, yesKey, owner, onYes, onNo)
    self.owner, self.onYes, self.onNo = owner, onYes, onNo
    self.screen = CreateScreen()
    self.screen:SetName("confirm")
    self.screen:SetLayer(LAYER_DIALOG)
    UI.Picture(self.screen, "data/Textures/ui/frame.png", SCR_W / 2, SCR_H / 2, 1):SetScale(0.7)
    UI.Text(self.screen, title, SCR_W / 2, SCR_H / 2 - 110, { literal = true, font = FONT_TITLE, scale = 0.6 })
    UI.Text(self.screen, text, SCR_W / 2, SCR_H / 2 - 40, { literal = true, box = { 380, 120 } })
    UI.Button(self.screen, self, "confirm_yes", yesKey, SCR_W / 2 - 90, SCR_H / 2 + 110, "OnYes", true)
    UI.Button(self.screen, self, "confirm_no", "BUTTON_CANCEL", SCR_W / 2 + 90, SCR_H / 2 + 110, "OnNo", true)
    SetFocusTo(self.screen)
    Trace.Event("confirm", "shown")
end

function Confirm:Close(answer, method)
    if self.closed then
        return -- a second click while the box fades out
    end
    self.closed = true
    Trace.Event("confirm", answer)
    ReleaseFocus(self.screen)
    self.screen:ScreenDestroy()
    if method then
        self.owner[method](self.owner)
    end
end

function Confirm:OnYes()
    self:Close("yes", self.onYes)
end

function Confirm:OnNo()
    self:Close("no", self.onNo)
end
