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
    UI.Text(screen, "OPTIONS_EFFECTS", SCR_W / 2 - 160, 350, { scale = 0.62, align = ALIGN_RIGHT })
    self.effects = UI.Slider(screen, self, "options_effects", SCR_W / 2 + 40, 350, GM:GetSoundVolume(), "OnEffects")
    UI.Text(screen, "OPTIONS_FULLSCREEN", SCR_W / 2 - 160, 430, { scale = 0.62, align = ALIGN_RIGHT })
    self.fullscreen = UI.CheckBox(screen, self, "options_fullscreen", SCR_W / 2 - 90, 430, GM:GetFullScreen(),
        "OnFullScreen")
    UI.Button(screen, self, "options_back", "BUTTON_BACK", SCR_W / 2, 560, "OnBack")
    Progress.TraceProfile("options")
end

function Options:OnMusic()
    GM:SetMusicVolume(self.music:GetValue())
end

function Options:OnEffects()
    local before = GM:GetSoundVolume()
    GM:SetSoundVolume(self.effects:GetValue())
    if math.abs(before - self.effects:GetValue()) > 0.05 then
        Audio.Effect("click") -- how loud the effects are now
    end
end

function Options:OnFullScreen()
    GM:SetFullScreen(self.fullscreen:GetState() ~= 0)
end

-- The mode really in force after a switch (a refused switch leaves full screen).
function Options:OnFullScreenChange()
    self.fullscreen:SetState(APP:IsFullScreen() and 1 or 0)
end

function Options:OnBack()
    Progress.TraceSave("saved", GM:SavePlayers())
    Game.Show("menu")
end

function OptionsScreen(screen)
    return Options.new(screen)
end
