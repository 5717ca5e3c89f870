-- The options of the current profile: the music and effects volumes and
-- full screen. Each change applies at once and is kept in the profile.

local Options = Class(Screen)

function Options:init(screen)
    Screen.init(self, screen, "options")
    self:Background()
    self:Frame(SCR_H / 2)
    UI.Title(screen, "OPTIONS_TITLE", SCR_W / 2, 175)

    UI.Text(screen, "OPTIONS_MUSIC", SCR_W / 2 - 160, 270, { scale = 0.62, align = ALIGN_RIGHT })
    self.music = UI.Slider(screen, self, "options_music", SCR_W / 2 + 40, 270, GM:GetMusicVolume(), "OnMusic")
    self.musicLabel = Options.Percent(screen, 270, GM:GetMusicVolume())
    UI.Text(screen, "OPTIONS_EFFECTS", SCR_W / 2 - 160, 350, { scale = 0.62, align = ALIGN_RIGHT })
    self.effects = UI.Slider(screen, self, "options_effects", SCR_W / 2 + 40, 350, GM:GetSoundVolume(), "OnEffects")
    self.effectsLabel = Options.Percent(screen, 350, GM:GetSoundVolume())
    UI.Text(screen, "OPTIONS_FULLSCREEN", SCR_W / 2 - 160, 430, { scale = 0.62, align = ALIGN_RIGHT })
    self.fullscreen = UI.CheckBox(screen, self, "options_fullscreen", SCR_W / 2 - 90, 430, GM:GetFullScreen(),
        "OnFullScreen")
    UI.Button(screen, self, "options_back", "BUTTON_BACK", SCR_W / 2, 560, "OnBack")
    Progress.TraceProfile("options")
end

-- A volume in per cent, right of its slider: 0 % silent, 100 % full.
function Options.Percent(screen, y, value)
    local label = UI.Text(screen, "", SCR_W / 2 + 208, y, { literal = true, scale = 0.56, align = ALIGN_LEFT })
    Options.ShowPercent(label, value)
    return label
end

function Options.ShowPercent(label, value)
    label:SetText(string.format(GetString("OPTIONS_PERCENT"), math.floor(value * 100 + 0.5)))
end

function Options:OnMusic()
    GM:SetMusicVolume(self.music:GetValue())
    Options.ShowPercent(self.musicLabel, self.music:GetValue())
end

function Options:OnEffects()
    local before = GM:GetSoundVolume()
    GM:SetSoundVolume(self.effects:GetValue())
    Options.ShowPercent(self.effectsLabel, self.effects:GetValue())
    if math.abs(before - self.effects:GetValue()) > 0.05 then
        Audio.Effect("click") -- how loud the effects are now
    end
end

-- The switch is made at once, or refused (with a message) where a window has
-- no room; either way the box then shows the mode in force. FullScreenChange
-- does not come after a switch the scripts make themselves.
function Options:OnFullScreen()
    GM:SetFullScreen(self.fullscreen:GetState() ~= 0)
    self:OnFullScreenChange()
end

-- The mode really in force: after the box, and after Alt+Enter (FullScreenChange).
function Options:OnFullScreenChange()
    self.fullscreen:SetState(APP:IsFullScreen() and 1 or 0)
    Trace.Event("options", "fullscreen", self.fullscreen:GetState())
end

function Options:OnBack()
    Progress.TraceSave("saved", GM:SavePlayers())
    Game.Show("menu")
end

function OptionsScreen(screen)
    return Options.new(screen)
end
