-- Sounds by category. Effects and the ambient sound follow the player's
-- effects volume, music the music volume; the program asks for the sound
-- "hint" itself when a hint is given.

Audio = {}

local EFFECTS = {
    click = "data/Sounds/click.ogg",
    hover = "data/Sounds/hover.ogg",
    found = "data/Sounds/found.ogg",
    wrong = "data/Sounds/wrong.ogg",
    hint = "data/Sounds/hint.ogg",
    tool_pick = "data/Sounds/tool_pick.ogg",
    tool_use = "data/Sounds/tool_use.ogg",
    level_done = "data/Sounds/level_done.ogg",
    clock = "data/Sounds/ambient_library.ogg", -- played in a loop by a sound entity
}
local MUSIC = {
    menu = "data/Music/menu.ogg",
    level = "data/Music/level.ogg",
}
local AMBIENT = {
    garden = "data/Sounds/ambient_garden.ogg",
    library = "data/Sounds/ambient_library.ogg",
}

function Audio.Load()
    for name, file in pairs(EFFECTS) do
        LoadSound(name, file)
    end
    for name, file in pairs(MUSIC) do
        LoadMusic(name, file)
    end
    for name, file in pairs(AMBIENT) do
        LoadAmbientSound(name, file)
    end
end

function Audio.Effect(name)
    PlaySound(name)
end

-- Fades over to the named music, which then plays in a loop; the same
-- music keeps playing. Each music has an entity of its own for the whole run.
function Audio.Music(name)
    Audio.entities = Audio.entities or {}
    if Audio.current == name then
        return
    end
    if Audio.current then
        Audio.entities[Audio.current]:StopMusic(true)
    end
    Audio.current = name
    if not name then
        return
    end
    local music = Audio.entities[name]
    if not music then
        music = CreateMusicEntity(name)
        music:SetName("music_" .. name)
        Audio.entities[name] = music
    end
    music:PlayMusic(true, "OnMusicEnd", Audio)
end

-- The program pauses only the current music of PlayMusic while the window is
-- out of focus; the game's music plays through its entities, paused here.
function Audio.Pause()
    local music = Audio.current and Audio.entities[Audio.current]
    if music then
        music:PauseMusic()
    end
end

function Audio.Resume()
    local music = Audio.current and Audio.entities[Audio.current]
    if music then
        music:PlayMusic(false, "OnMusicEnd", Audio)
    end
end

-- The end of a music: it starts again while it is the current one.
function Audio:OnMusicEnd()
    if self.current then
        self.entities[self.current]:PlayMusic(true, "OnMusicEnd", self)
    end
end

function Audio.Ambient(name)
    local current = GetCurrentAmbientSoundName()
    if current == name then
        return
    end
    if current ~= "" then
        StopAmbientSound(current, true)
    end
    if name then
        PlayAmbientSound(name, true)
    end
end
