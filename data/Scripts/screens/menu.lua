-- The main menu: a greeting for the current player, the levels open to them,
-- and the ways to the options, the credits, the profiles and out.

local Menu = Class(Screen)

function Menu:init(screen)
    Screen.init(self, screen, "menu")
    self:Background()
    self:Frame(SCR_H / 2 + 40)
    local name = Progress.PlayerName() or ""
    UI.Text(screen, string.format(GetString("MENU_WELCOME"), name), SCR_W / 2, 200,
        { literal = true, font = FONT_TITLE, scale = 0.7, color = "0xFFE6C45A" })

    local reached = Progress.LevelReached()
    self.levels = {}
    for i, level in ipairs(LEVELS) do
        local button = UI.Button(screen, self, "menu_level" .. i, level.title, SCR_W / 2, 220 + i * 70, "OnLevel" .. i)
        button:GetCaption():SetScale(0.34)
        button:SetEnabled(i <= reached)
        self.levels[i] = button
    end
    UI.Button(screen, self, "menu_options", "BUTTON_OPTIONS", SCR_W / 2 - 150, 460, "OnOptions", true)
    UI.Button(screen, self, "menu_credits", "BUTTON_CREDITS", SCR_W / 2 + 10, 460, "OnCredits", true)
    UI.Button(screen, self, "menu_profiles", "BUTTON_PROFILES", SCR_W / 2 + 170, 460, "OnProfiles", true)
    UI.Button(screen, self, "menu_quit", "BUTTON_QUIT", SCR_W / 2, 540, "OnQuit")
    self.hint = UI.Text(screen, "MENU_LEVEL_HINT", SCR_W / 2, 620, { scale = 0.50, color = "0xB0F4EAD2" })
    Audio.Music("menu")
    Progress.TraceProfile("menu")
end

-- A locked level's button is disabled, so it performs no action; the screen
-- still hears of the press: the button shakes and the line below says why.
function Menu:OnButtonPress(name)
    local i = tonumber(name:match("^menu_level(%d+)$"))
    local button = i and self.levels[i]
    if not button or button:IsEnabled() then
        return
    end
    Audio.Effect("wrong")
    self.hint:SetText(GetString("MENU_LEVEL_LOCKED"))
    self.hint:SetColor("0xFFFFB0A0")
    self.shakes = self.shakes or {}
    if not self.shakes[i] then
        local shake = CreateAnimationEffector()
        local x = button:GetX()
        for k, dx in ipairs({ 0, -8, 8, -6, 6, -3, 0 }) do
            shake:SetKey(1, (k - 1) * 0.05, x + dx)
        end
        shake:AttachTo(button)
        self.shakes[i] = shake
    end
    self.shakes[i]:Play()
    Trace.Event("level", "locked", i)
end

function Menu:OnLevel1() Game.StartLevel(1) end
function Menu:OnLevel2() Game.StartLevel(2) end
function Menu:OnOptions() Game.Show("options") end
function Menu:OnCredits() Game.Show("credits") end
function Menu:OnProfiles() Game.Show("profiles") end

function Menu:OnQuit()
    Trace.Event("quit")
    APP:PerformExit()
end

function MainMenu(screen)
    return Menu.new(screen)
end
