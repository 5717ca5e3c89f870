-- The inventory of a level: the tools the player has picked up, in the
-- pocket at the left of the panel. The program makes it for every level
-- from this file with the class name "CInventory", and asks it for the
-- object of a tool (GetToolObject) when the player takes one.
--
-- A click on a tool takes it: the play field then carries it (it follows the
-- mouse, see the level) until it is applied to the scene or given back.

local Inventory = Class()

local SLOT_X, SLOT_Y, SLOT_STEP = 70, SCR_H - 58, 70

function Inventory:init(screen)
    self.screen = screen
    self.tools = {} -- in pocket order: { name =, slot = }
    screen:SetLayer(0.5) -- over the panel, under an object flying to it
end

-- A tool found in the scene goes into the next free slot of the pocket.
function Inventory:AddTool(name, texture, w, h)
    local slot = #self.tools + 1
    local animation = CreateAnimation(texture, 0, 0, w, h, 1, 1)
    animation:SetHotSpot(w / 2, h / 2)
    local x, y = SLOT_X + (slot - 1) * SLOT_STEP, SLOT_Y
    local object = self.screen:CreateObject(name, animation, x, y, 5, 0, 0.8, 0.8)
    self.tools[#self.tools + 1] = { name = name, x = x, y = y }
    Audio.Effect("tool_pick")
    Trace.Object("inventory", object)
    Trace.Event("inventory", "added", name)
    return object
end

function Inventory:Find(name)
    for i, tool in ipairs(self.tools) do
        if tool.name == name then
            return i, tool
        end
    end
end

-- The program asks for the object of a tool it is given.
function Inventory:GetToolObject(name)
    return self.screen:GetObject(name)
end

-- A tool that was not used goes back to its slot.
function Inventory:ReturnTool(name)
    local _, tool = self:Find(name)
    play_field:SetTool("")
    local object = self.screen:GetObject(name)
    object:AttachTo(self.screen)
    object:SetXY(tool.x, tool.y)
    object:SetLayer(0)
    self.screen:DoNotIgnoreOnTestPoint(name)
    Trace.Event("inventory", "returned", name)
end

-- A tool that has done its work is gone.
function Inventory:UseTool(name)
    local i = self:Find(name)
    play_field:SetTool("")
    table.remove(self.tools, i)
    self.screen:DeleteObject(name)
    Trace.Event("inventory", "used", name)
end

function Inventory:OnObjectMouseDown(object)
    if play_field:GetTool() ~= "" then
        return
    end
    local name = object:GetName()
    -- While it is carried the tool is not part of the pocket's hit test.
    self.screen:IgnoreOnTestPoint(name)
    play_field:SetTool(name)
    Audio.Effect("tool_pick")
end

function Inventory:OnObjectMouseEnter(object)
    if play_field:GetTool() == "" then
        APP:SetCustomCursor("CursorActive")
    end
end

function Inventory:OnObjectMouseLeave(object)
    APP:SetCustomCursor("CursorDefault")
end

function Inventory:OnObjectMouseUp(object) end
function Inventory:OnUpdate(dt) end
function Inventory:OnGainFocus() end
function Inventory:OnLostFocus() end
function Inventory:OnButtonPress(name) end
function Inventory:OnButtonDepress(name) end
function Inventory:OnButtonMouseEnter(name) end
function Inventory:OnButtonMouseLeave(name) end
function Inventory:OnListboxClicked(first, second) end
function Inventory:OnBeforeDestroy() end

function CInventory(screen)
    return Inventory.new(screen)
end
