-- The movie between the levels, with its own sound; a click skips it. At
-- its end the next level opens.

local Interlude = Class(Screen)

function Interlude:init(screen)
    Screen.init(self, screen, "interlude")
    -- A black backdrop over the whole screen, a game object of the screen:
    -- a press on it comes as OnObjectMouseDown, however short the click.
    local black = CreateAnimationByTextureName("data/Textures/scenes/menu/background.png")
    black:SetColor("0xFF000000")
    screen:CreateObject("backdrop", black, SCR_W / 2, SCR_H / 2, -1, 0, 1, 1)
    self.movie = CreateMovieEntity()
    self.movie:AttachTo(screen)
    self.movie:SetXY(SCR_W / 2, SCR_H / 2 - 40)
    self.movie:SetScale(1.6)
    self.movie:SetDestroyOnEnd(false)
    self.movie:SetSoftEdges(true)
    self.movie:SetSoftSizeXY(24, 24)
    self.movie:SetUseSfxVolume(false)
    local started = self.movie:PlayMovie("data/Movies/interlude.ogv", "data/Movies/interlude.ogg")
    Trace.Event("movie", "started", started)
    Trace.Rect("interlude", "movie", SCR_W / 2 - 410, SCR_H / 2 - 347, SCR_W / 2 + 410, SCR_H / 2 + 267)
    UI.Text(screen, "INTERLUDE_TEXT", SCR_W / 2, 690, { scale = 0.62 })
    UI.Text(screen, "INTERLUDE_SKIP", SCR_W / 2, 735, { scale = 0.44, color = "0x90F4EAD2" })
    Audio.Music(nil)
end

-- A press skips the movie; one that began before the screen (the click that
-- ended the level, still held) does not come here.
function Interlude:OnObjectMouseDown(object)
    if not self.done then
        Trace.Event("movie", "skipped")
        self:Next()
    end
end

function Interlude:Update(dt)
    if not self.movie:IsPlaying() and not self.done then
        Trace.Event("movie", "ended")
        self:Next()
    end
end

function Interlude:Next()
    self.done = true
    self.movie:StopMovie()
    Game.StartLevel(Game.nextLevel or 2)
end

function InterludeScreen(screen)
    return Interlude.new(screen)
end
