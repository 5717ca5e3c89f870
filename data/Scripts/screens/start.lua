-- The start screen: the game's emblem and name over the night landscape,
-- fireflies, and the way in. A plain screen: its buttons report hovering to
-- the global ScreenButtonMouseEnter/Leave and run methods of this object.

StartScreen = Class()

function StartScreen.Open()
    return StartScreen.new()
end

function StartScreen:init()
    self.name = "start"
    local screen = CreateScreen()
    screen:SetName("start")
    screen:SetLayer(LAYER_SCREEN)
    self.screen = screen
    UI.Picture(screen, "data/Textures/scenes/menu/background.png", SCR_W / 2, SCR_H / 2, 0)

    local logo = UI.Picture(screen, "data/Textures/ui/logo.png", SCR_W / 2, 200, 1)
    Effects.Pulse(logo, 0.05)
    Trace.EntityRect("start", "logo", logo, 200, 200)
    UI.Title(screen, "TITLE", SCR_W / 2, 340)
    UI.Text(screen, "SUBTITLE", SCR_W / 2, 400, { story = true, scale = 0.69 })

    local fireflies = CreateParticleSystemEntity("data/ParticleSystem/fireflies.psi", "Sparkle")
    fireflies:AttachTo(screen)
    fireflies:SetXY(SCR_W / 2 - 200, 640)
    fireflies:SetZ(1)
    fireflies:GetParticleSystem():Fire()

    UI.Button(screen, self, "start_play", "BUTTON_PLAY", SCR_W / 2, 520, "OnPlay")
    UI.Button(screen, self, "start_quit", "BUTTON_QUIT", SCR_W / 2, 600, "OnQuit")
    UI.Text(screen, "START_HINT", SCR_W / 2, 720, { scale = 0.50, color = "0xB0F4EAD2" })

    screen:SetOpacity(0)
    screen:ScreenShow()
    SetFocusTo(screen)
    Audio.Music("menu")
    Trace.Event("screen", "start", "shown")
end

function StartScreen:Close()
    Trace.Event("screen", "start", "closed")
    ReleaseFocus(self.screen)
    self.screen:ScreenDestroy()
end

function StartScreen:OnPlay()
    Game.AfterStart()
end

function StartScreen:OnQuit()
    Trace.Event("quit")
    APP:PerformExit()
end
