-- The hidden-object level that every scene of the game is: a background, the
-- scene's objects, the task list, tools to pick up and apply, hints, wrong
-- clicks and the end. A scene file describes its level with a table and
-- makes it with HiddenObjectLevel.new (see garden.lua).
--
-- The level's object receives the play field's and the level screen's
-- events as methods (On...). An error in one of them is reported like any
-- script error (the console, Log.html) and the level goes on.
--
-- A scene's table:
--   background   the picture behind everything
--   music, ambient, loop   what is heard (loop: a sound entity playing in a loop)
--   objects      { name, texture, w, h, x, y, z, angle, scale, frames, kind, hidden }
--                kind: "task" (to find), "tool" (picked up into the inventory),
--                "target" (where a tool is applied), "scenery" (a wrong click)
--   tasks        { key, plural, flag, objects = { names } }
--   tools        { tool = { target =, reveals = { names }, message = } }

HiddenObjectLevel = Class()

function HiddenObjectLevel:init(name, scene)
    self.name = name
    self.scene = scene
    self.field = play_field
    self.screen = play_field:GetLevelScreen()
    self.kinds = {}
    self.wrongClicks = 0
    self.hintsUsed = 0
    self.found = 0

    self.background = self.screen:CreateAnimation(scene.background)
    self.background:SetXY(SCR_W / 2, SCR_H / 2)
    self.background:SetZ(-10)

    for _, o in ipairs(scene.objects) do
        self:CreateObject(o)
    end
    for _, t in ipairs(scene.tasks) do
        local task = CTask(t.key, t.plural or "", t.flag or false)
        for _, objectName in ipairs(t.objects) do
            task:AddObject(objectName)
        end
        self.screen:AddTask(task)
    end
end

function HiddenObjectLevel:CreateObject(o)
    local frames = o.frames or 1
    local animation = CreateAnimation(o.texture, 0, 0, o.w, o.h, frames, o.fps or 1)
    animation:SetHotSpot(o.w / 2, o.h / 2)
    local object = self.field:CreateObject(o.name, animation, o.x, o.y, o.z or 1, o.angle or 0, o.scale or 1,
        o.scale or 1)
    self.kinds[o.name] = o.kind
    if frames > 1 then
        -- A picture of several states (shut, open) rests on its first; a
        -- frames effector steps it when the state changes.
        animation:Stop()
        animation:SetFrame(0)
    end
    if o.hidden then
        object:SetVisible(false)
    end
    return object
end

-- Every object a player can click, with where it is (see lib/trace.lua).
function HiddenObjectLevel:TraceObjects()
    for _, o in ipairs(self.scene.objects) do
        if self.field:HasObject(o.name) then
            local object = self.field:GetObject(o.name)
            Trace.Object(self.name, object)
            Trace.Event("object", self.name, o.name, o.kind, object:IsVisible() and "shown" or "hidden")
        end
    end
end

function HiddenObjectLevel:IsFindable(object)
    return self.kinds[object:GetName()] == "task" and self.screen:IsTaskObject(object:GetName())
end

-- The events of the level screen ------------------------------------------------
function HiddenObjectLevel:OnLoaded()
    Game.level = self
    self.inventory = self.screen:GetInventory():GetAssociatedLuaObject()
    Audio.Music(self.scene.music)
    if self.scene.ambient then
        self:LoopAmbient()
    end
    if self.scene.loop then
        self.loop = CreateSoundEntity(self.scene.loop)
        self.loop:AttachTo(self.field) -- paused with the play field
        self.loop:SetVolume(0.5)
        self.loop:PlaySound(true)
    end
    Effects.Message(self.screen, self.scene.title, 300, 2.5)
    self:TraceObjects()
    Trace.Event("level", "loaded", self.name, "tasks", self.screen:GetNTasks())
end

-- The ambient sound is played again each time it has run its length.
function HiddenObjectLevel:LoopAmbient()
    StopAmbientSound(self.scene.ambient, false)
    PlayAmbientSound(self.scene.ambient, true)
    TimerDoString("if Game.level then Game.level:LoopAmbient() end", self.scene.ambientLength or 12,
        self.field:GetTimer())
end

function HiddenObjectLevel:OnDestroy()
    if self.scene.ambient then
        StopAmbientSound(self.scene.ambient, true)
    end
    Trace.Event("level", "closed", self.name)
end

function HiddenObjectLevel:OnButtonPress(name)
end

-- The events of the play field ----------------------------------------------------
function HiddenObjectLevel:OnUpdate(dt)
    FrameStats.Add(dt)
end

-- The tool in hand follows the mouse.
function HiddenObjectLevel:OnMouseMove(previous, current)
    local tool = self.field:GetTool()
    if tool ~= "" then
        self.inventory:GetToolObject(tool):SetXY(current.x, current.y)
    end
end

function HiddenObjectLevel:OnObjectMouseEnter(object)
    if self.field:GetTool() == "" and self.kinds[object:GetName()] ~= "scenery" then
        APP:SetCustomCursor("CursorGlass")
    end
end

function HiddenObjectLevel:OnObjectMouseLeave(object)
    APP:SetCustomCursor("CursorDefault")
end

function HiddenObjectLevel:OnUpdateCursorOverObject(object)
end

function HiddenObjectLevel:OnObjectMouseDown(object)
    local name = object:GetName()
    local kind = self.kinds[name]
    if self:IsFindable(object) then
        Audio.Effect("found")
        self.field:OnObjectFound(object)
    elseif kind == "tool" then
        local o = self:Describe(name)
        self.field:DeleteObject(name)
        self.inventory:AddTool(name, o.texture, o.w, o.h)
        Trace.Event("tool", "picked", name)
    else
        self:WrongClick()
    end
end

function HiddenObjectLevel:OnObjectMouseUp(object)
end

-- A click with a tool in hand, or a click on nothing at all (tool "", no object).
function HiddenObjectLevel:OnToolApply(tool, object)
    if tool == "" then
        if self:OverPanel() then
            return -- the panel and the pocket answer their own clicks
        end
        local held = self.field:GetTool()
        if held ~= "" then
            self.inventory:ReturnTool(held)
        else
            self:WrongClick()
        end
        return
    end
    local use = self.scene.tools[tool]
    if use and object:GetName() == use.target then
        self:ApplyTool(tool, use, object)
    else
        Trace.Event("tool", "refused", tool, object:GetName())
        self.inventory:ReturnTool(tool)
        self:WrongClick()
    end
end

function HiddenObjectLevel:ApplyTool(tool, use, target)
    Audio.Effect("tool_use")
    self.inventory:UseTool(tool)
    local sparkle = CreateParticleSystemEntity("data/ParticleSystem/tool.psi", "ZoneHighlightParticle")
    sparkle:AttachTo(self.screen)
    sparkle:SetXY(target:GetScrX(), target:GetScrY())
    sparkle:SetZ(40)
    Effects.DestroyLater(sparkle, 1.5, self.screen:GetTimer())
    if use.frames then
        -- The target's picture steps through its frames (the chest opens).
        local steps = CreateFramesEffector()
        steps:AttachToGameObject(target)
        for _, key in ipairs(use.frames) do
            steps:SetKey(key[1], key[2])
        end
        steps:SetMode(0)
        steps:Play()
    end
    self.kinds[target:GetName()] = "scenery"
    for _, name in ipairs(use.reveals or {}) do
        local revealed = self.field:GetObject(name)
        revealed:SetVisible(true)
        revealed:SetOpacity(0)
        local fade = CreateAnimationEffector()
        fade:AttachTo(revealed)
        fade:SetKey(4, 0.0, 0.0)
        fade:SetKey(4, 0.5, 1.0)
        fade:SetDestroysOnEnd(true)
        fade:Play()
        Trace.Object(self.name, revealed)
        Trace.Event("object", self.name, name, "task", "shown")
    end
    Trace.Event("tool", "applied", tool, target:GetName())
end

function HiddenObjectLevel:OverPanel()
    local mouse = GetMousePos()
    return PanelScript.Covers(mouse.x, mouse.y)
end

function HiddenObjectLevel:WrongClick()
    local mouse = GetMousePos()
    self.wrongClicks = self.wrongClicks + 1
    Effects.WrongClick(self.screen, mouse.x, mouse.y)
    Trace.Event("click", "wrong", math.floor(mouse.x), math.floor(mouse.y))
end

function HiddenObjectLevel:OnObjectRButtonMouseDown(object)
    local held = self.field:GetTool()
    if held ~= "" then
        self.inventory:ReturnTool(held)
    end
end

function HiddenObjectLevel:OnSetTool(name)
    Trace.Event("tool", "taken", name)
    self.inventory:GetToolObject(name):SetXY(GetMousePos().x, GetMousePos().y)
end

function HiddenObjectLevel:OnObjectFound(object)
    self.found = self.found + 1
    Trace.Event("found", self.name, object:GetName())
end

function HiddenObjectLevel:OnLastItemFound(name)
    Trace.Event("level", "last", name)
end

function HiddenObjectLevel:OnObjectReachPanel(object)
    Trace.Event("arrived", self.name, object:GetName())
end

function HiddenObjectLevel:OnAllItemsFound()
    if self.finishing then
        return
    end
    self.finishing = true
    Audio.Effect("level_done")
    Effects.Message(self.screen, "LEVEL_DONE", 300, 3.0)
    self:KeepStats()
    FrameStats.Report(self.name)
    Trace.Event("level", "done", self.name, "wrong", self.wrongClicks, "hints", self.hintsUsed)
    Game.finishing = self
    Timer("FinishLevel", 3.0, self.screen:GetTimer())
end

-- Game-state values of the profile: how the level went the last time.
function HiddenObjectLevel:KeepStats()
    local player = GM:GetCurrPlayer()
    if not player then
        return
    end
    local key = "Stats_" .. self.name
    if player.gameState:HasState(key) then
        player.gameState:RemoveState(key)
    end
    player.gameState:AddState(key, tostring(self.wrongClicks))
    player.gameState:GetState(key):AddValue(tostring(self.hintsUsed))
end

-- The hint falls back on these when no task object can be seen: the tool
-- still lying in the scene, else the object it opens.
function HiddenObjectLevel:AddHintObjects(names)
    for tool, use in pairs(self.scene.tools) do
        for _, revealed in ipairs(use.reveals or {}) do
            if self.field:HasObject(revealed) and not self.field:GetObject(revealed):IsVisible() then
                if self.field:HasObject(tool) then
                    names:push_back(tool)
                elseif self.field:HasObject(use.target) then
                    names:push_back(use.target)
                end
            end
        end
    end
end

function HiddenObjectLevel:Describe(name)
    for _, o in ipairs(self.scene.objects) do
        if o.name == name then
            return o
        end
    end
end

-- The delayed end of a level (Timer calls it by name).
function FinishLevel()
    local level = Game.finishing
    Game.finishing = nil
    if level then
        Game.LevelFinished(level)
    end
end
