-- The base of the game's menu screens. Each screen file defines a global
-- function named after its class that the program calls with the new
-- scripted screen (CreateScriptedScreen); it returns the screen's object,
-- which receives the screen's events (button, list box, update, focus).

Screen = Class()

function Screen:init(screen, name)
    self.screen = screen
    self.name = name
    screen:SetLayer(LAYER_SCREEN)
end

-- A new scripted screen of the file and class, faded in and given the focus.
function Screen.Open(file, className)
    local screen = CreateScriptedScreen(file, className)
    screen:SetOpacity(0)
    screen:ScreenShow()
    SetFocusTo(screen)
    local object = screen:GetAssociatedLuaObject()
    Trace.Event("screen", object.name, "shown")
    return object
end

function Screen:Close()
    ReleaseFocus(self.screen)
    self.screen:ScreenDestroy()
end

function Screen:Background(texture)
    UI.Picture(self.screen, texture or "data/Textures/scenes/menu/background.png", SCR_W / 2, SCR_H / 2, 0)
end

function Screen:Frame(y)
    return UI.Picture(self.screen, "data/Textures/ui/frame.png", SCR_W / 2, y or SCR_H / 2, 1)
end

-- The events of the scripted screen; screens override what they need
-- (Update rather than OnUpdate, which also counts the frame).
function Screen:OnUpdate(dt)
    FrameStats.Add(dt)
    self:Update(dt)
end
function Screen:Update(dt) end
function Screen:OnButtonPress(name) end
function Screen:OnButtonDepress(name) end
function Screen:OnButtonMouseEnter(name)
    Audio.Effect("hover")
end
function Screen:OnButtonMouseLeave(name) end
function Screen:OnListboxClicked(first, second) end
function Screen:OnObjectMouseEnter(object) end
function Screen:OnObjectMouseLeave(object) end
function Screen:OnObjectMouseDown(object) end
function Screen:OnObjectMouseUp(object) end
function Screen:OnGainFocus() end
function Screen:OnLostFocus() end
function Screen:OnBeforeDestroy()
    FrameStats.Report(self.name)
    Trace.Event("screen", self.name, "closed")
end
