-- The credits roll over the night landscape, and the way back to the menu.
-- A plain screen like the start screen.

CreditsScreen = Class()

function CreditsScreen.Open()
    return CreditsScreen.new()
end

function CreditsScreen:init()
    self.name = "credits"
    local screen = CreateScreen()
    screen:SetName("credits")
    screen:SetLayer(LAYER_SCREEN)
    self.screen = screen
    UI.Picture(screen, "data/Textures/scenes/menu/background.png", SCR_W / 2, SCR_H / 2, 0)
    -- The frame ends 24 pixels above the button.
    UI.Picture(screen, "data/Textures/ui/frame.png", SCR_W / 2, SCR_H / 2 - 50, 1):SetScaleXY(1.0, 1.2)
    local roll = CreateCreditsText()
    roll:AttachTo(screen)
    roll:SetZ(2)
    roll:SetRect(SCR_W / 2 - 300, 80, 600, 540)
    UI.Button(screen, self, "credits_back", "BUTTON_BACK", SCR_W / 2, 700, "OnBack")
    screen:SetOpacity(0)
    screen:ScreenShow()
    SetFocusTo(screen)
    Audio.Music("menu")
    Trace.Event("screen", "credits", "shown")
end

function CreditsScreen:Close()
    Trace.Event("screen", "credits", "closed")
    ReleaseFocus(self.screen)
    self.screen:ScreenDestroy()
end

function CreditsScreen:OnBack()
    Game.Show("menu")
end
