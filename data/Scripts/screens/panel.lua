-- The bottom panel of a level. The program runs this file for each level's
-- panel and calls its global functions: PanelOnSceneLoad once, then the
-- update, mouse and button events, the mode changes, and the hint's charge.
--
-- The panel holds the bar "panel_bottom_ho" (the program writes the task list
-- on it and flies found objects to it), the hint button and its charge gauge,
-- and the button back to the menu.

PanelScript = PanelScript or {}

local HINT_X, HINT_Y = 924, 706
local BAR_TOP = SCR_H - 120
local MENU_X, MENU_Y = SCR_W - 40, SCR_H - 140

-- Whether a screen point lies on the panel (its bar or its menu button); the
-- level leaves clicks there to the panel and the inventory.
function PanelScript.Covers(x, y)
    return y >= BAR_TOP or (math.abs(x - MENU_X) <= 32 and math.abs(y - MENU_Y) <= 20)
end

local function Animation(texture, w, h, hotY)
    local a = CreateAnimation(texture, 0, 0, w, h, 1, 1)
    a:SetHotSpot(w / 2, hotY or h / 2)
    return a
end

function PanelOnSceneLoad(panel)
    PanelScript.panel = panel
    PanelScript.ready = false
    -- The task rows are written from 10 pixels below the bar's place: it is
    -- placed 40 pixels into its picture, so that the rows sit on the dark inlay.
    panel:CreateObject("panel_bottom_ho", Animation("data/Textures/ui/panel.png", 1024, 120, 40), SCR_W / 2,
        BAR_TOP + 40, 0, 0, 1, 1)
    PanelScript.hint = panel:CreateObject("hint", Animation("data/Textures/ui/hint.png", 96, 96), HINT_X, HINT_Y, 2, 0, 1, 1)

    local gauge = CreateSpriteEntity()
    gauge:SetSprite("data/Textures/ui/hint_fill.png")
    gauge:AttachTo(panel)
    gauge:SetXY(HINT_X, HINT_Y + 50)
    gauge:SetZ(3)
    PanelScript.gauge = gauge

    local menu = CreateButton("MenuIconUp", "MenuIconOver", "MenuIconUp", "panel_menu", panel)
    menu:AttachTo(panel)
    menu:SetXY(MENU_X, MENU_Y)
    menu:SetZ(4)
    menu:SetActionSound("click")

    panel:SetTaskListVisible(true)
    panel:SetMode(1) -- the task list, with the hint counting down
    -- The charge left from the last level (or the last run) carries on.
    panel:SetDelayTimer(Progress.HintTimer())
    Trace.Rect("panel", "bar", 0, BAR_TOP, SCR_W, SCR_H)
    Trace.Rect("panel", "hint", HINT_X - 48, HINT_Y - 48, HINT_X + 48, HINT_Y + 48)
    Trace.Rect("panel", "panel_menu", MENU_X - 32, MENU_Y - 20, MENU_X + 32, MENU_Y + 20)
end

function PanelOnUpdate(dt)
end

function PanelSetModeFromCpp(mode)
    Trace.Event("panel", "mode", mode)
end

function PanelOnObjectMouseEnter(object)
    if object:GetName() == "hint" then
        APP:SetCustomCursor("CursorActive")
    end
end

function PanelOnObjectMouseLeave(object)
    APP:SetCustomCursor("CursorDefault")
end

function PanelOnObjectMouseDown(object)
    if object:GetName() ~= "hint" then
        return
    end
    local panel = PanelScript.panel
    if panel:GetDelayTimer() > 0 then
        Trace.Event("hint", "charging", math.ceil(panel:GetDelayTimer()))
        Audio.Effect("wrong")
        return
    end
    if play_field:Hint() then
        Trace.Event("hint", "used")
        if Game.level then
            Game.level.hintsUsed = Game.level.hintsUsed + 1
        end
        panel:SetDelayTimer(HINT_RECHARGE)
    end
end

function PanelOnObjectMouseUp(object)
end

function PanelOnButtonPress(name)
    if name == "panel_menu" and Game.level then
        Game.LeaveLevel(Game.level)
    end
end

-- The button whose charge the program shows (hidden during a mini-game's skip).
function PanelGetHintSkipButton()
    return PanelScript.hint
end

-- The charge of the hint, 0 just used to 1 ready.
function PanelHintFase(inMiniGame, progress)
    if progress < 0 then
        progress = 0
    elseif progress > 1 then
        progress = 1
    end
    local gauge, hint = PanelScript.gauge, PanelScript.hint
    gauge:SetScaleX(progress)
    hint:SetOpacity(0.45 + 0.55 * progress)
    local ready = progress >= 1
    if ready and not PanelScript.ready then
        PanelScript.pulse = Effects.Pulse(hint, 0.1)
        Trace.Event("hint", "ready")
    elseif not ready and PanelScript.ready and PanelScript.pulse then
        PanelScript.pulse:Destroy()
        PanelScript.pulse = nil
        hint:SetScale(1)
    end
    PanelScript.ready = ready
end
