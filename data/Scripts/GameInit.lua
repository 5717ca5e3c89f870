-- The game's start: the shared script libraries, the functions the program
-- calls by name, and the first screen.
--
-- The program runs this file once, when the game manager is made (GM exists,
-- the profiles are not loaded yet); StartApplication follows once they are.

dofile("data/Scripts/lib/include.lua")
Include("lib/class.lua")
Include("lib/trace.lua")
Include("lib/audio.lua")
Include("lib/progress.lua")
Include("lib/ui.lua")
Include("lib/effects.lua")
Include("lib/screen.lua")
Include("lib/game.lua")

-- Called once the profiles are loaded and the window is up.
function StartApplication()
    Trace.Event("start", "application")
    Audio.Load()
    Game.PreloadLevels()
    Game.StartAutoSave()
    Progress.TraceProfile("loaded")
    if GM.last_players_load_result_ ~= "" then
        Trace.Event("profile", "load", GM.last_players_load_result_)
    end
    Game.Show("start")
end

-- The window: the application pauses the movies itself while it is out of
-- focus; the game's music, which plays through music entities, it does not.
function AppFocusLost()
    Trace.Event("focus", "lost")
    Audio.Pause()
end

function AppFocusGain()
    Trace.Event("focus", "gained")
    Audio.Resume()
end

-- After a switch between full screen and a window that the program made of
-- its own (Alt+Enter); the options' check box switches through GM and reads
-- the mode itself.
function FullScreenChange()
    Trace.Event("fullscreen", APP:IsFullScreen() and 1 or 0)
    if Game.current and Game.current.OnFullScreenChange then
        Game.current:OnFullScreenChange()
    end
end

-- A message the program wants the player to read (for example when a
-- window is not allowed on this desktop).
function DisplayMessage(title, text)
    Trace.Event("message", title, text)
    Game.ShowMessage(title, text)
end

-- Buttons of the plain screens (the start screen, the credits, the message box)
-- and of the panel report hovering here.
function ScreenButtonMouseEnter(buttonName)
    Audio.Effect("hover")
end

function ScreenButtonMouseLeave(buttonName)
end

-- A plain screen has run its course.
function ScreenDidFinish(screen)
    Trace.Event("screen", "finished", screen:GetName())
end

-- The debug console: its commands and their completion.
function RegisterConsoleCommands()
    Console:RegisterCommand("win")
    Console:RegisterCommand("profile")
    Console:RegisterCommand("screen")
end

function ProcessConsoleCommand(console, command)
    if command == "win" then
        if Game.level then
            Game.level:OnAllItemsFound()
            return "level finished"
        end
        return "no level is open"
    elseif command == "profile" then
        Progress.TraceProfile("asked")
        return tostring(Progress.PlayerName()) .. ", level " .. Progress.LevelReached()
    elseif command == "screen" then
        return Game.currentKind or "none"
    end
    return "unknown command: " .. command
end

function GetAutocompletion(console, typed, input)
    return input
end

-- The level screen asks which preloader group holds a level's pictures.
function GetLevelResourcePath(levelName)
    local level = Game.LevelByName(levelName)
    return level and level.textures or ""
end

-- Debug localisation shows every task, however many; the game keeps the limit.
function IsDebugLocalization()
    return false
end

-- The panel asks for the level's name when a mini-game's skip timer is kept.
function GetCurrentLevelName()
    return Game.level and Game.level.name or ""
end

-- The play field asks, when it gives a hint, for objects it may point at
-- besides the task objects, and then shows where the hint points.
function GetAdditionalHintObjects(names)
    if Game.level then
        Game.level:AddHintObjects(names)
    end
end

function PlayHintComposition(x, y, z)
    Trace.Event("hint", "at", math.floor(x), math.floor(y))
    if Game.level then
        Effects.HintAt(Game.level.screen, x, y, z)
    end
end
