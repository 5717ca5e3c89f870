-- What the game keeps in the current profile: the level reached (in the
-- profile's game state) and the options (in its preferences, through GM).

Progress = {}

local LEVEL_REACHED = "LevelReached"

local function State()
    local player = GM:GetCurrPlayer()
    return player and player.gameState or nil
end

function Progress.PlayerName()
    local player = GM:GetCurrPlayer()
    return player and player.name or nil
end

-- 1 for a new profile; the index in LEVELS of the last level opened to play.
function Progress.LevelReached()
    local player = GM:GetCurrPlayer()
    return player and Progress.LevelReachedOf(player) or 1
end

function Progress.LevelReachedOf(player)
    local state = player.gameState
    if state:HasState(LEVEL_REACHED) then
        return tonumber(state:GetState(LEVEL_REACHED):Get(0)) or 1
    end
    return 1
end

-- Keeps the level reached and saves the profiles; true when the save went
-- through (the program tells the player of the first save that fails).
function Progress.ReachLevel(index)
    local state = State()
    if state and index > Progress.LevelReached() then
        state:SetState(LEVEL_REACHED, tostring(index))
    end
    return GM:SavePlayers()
end

-- "profile <when> ..." for a save that went through; "profile save-failed
-- <when> <name>" for one that did not, which is never traced as saved.
function Progress.TraceSave(when, saved, name)
    if saved then
        Progress.TraceProfile(when)
    else
        Trace.Event("profile", "save-failed", when, name or Progress.PlayerName() or "none")
    end
end

-- The saved hint charge of the current profile ("HintTimer", kept by the panel).
function Progress.HintTimer()
    local state = State()
    if state and state:HasState("HintTimer") then
        return tonumber(state:GetState("HintTimer"):Get(0)) or 0
    end
    return 0
end

function Progress.TraceProfile(when)
    local name = Progress.PlayerName()
    if not name then
        Trace.Event("profile", when, "none")
        return
    end
    Trace.Event("profile", when, name, "level", Progress.LevelReached(),
        "music", string.format("%.2f", GM:GetMusicVolume()),
        "effects", string.format("%.2f", GM:GetSoundVolume()),
        "fullscreen", GM:GetFullScreen() and 1 or 0)
end
