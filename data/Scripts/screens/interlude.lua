-- The movie between the levels, with its own sound; a click skips it. At
-- its end the next level opens.

local Interlude = Class(Screen)

function Interlude:init(screen)
    Screen.init(self, screen, "interlude")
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
    self.wasDown = true
end

function Interlude:Update(dt)
    -- Skipping takes a fresh click: the one that closed the level may still be held.
    local down = Input_GetKeyState(HGEK_LBUTTON)
    if down and not self.wasDown and not self.done then
        Trace.Event("movie", "skipped")
        self:Next()
    elseif not self.movie:IsPlaying() and not self.done then
        Trace.Event("movie", "ended")
        self:Next()
    end
    self.wasDown = down
end

function Interlude:Next()
    self.done = true
    self.movie:StopMovie()
    Game.StartLevel(Game.nextLevel or 2)
end

function InterludeScreen(screen)
    return Interlude.new(screen)
end
