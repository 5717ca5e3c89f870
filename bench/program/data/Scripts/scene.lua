-- A hidden-object scene: a 1024 x 768 background, 299 objects of 64 x 64 made
-- from 8 pictures in turn (so every object changes the picture), 4 particle
-- systems and 4 lines of text. With BENCH_MOVING every object sways a little
-- each frame from the script; without it nothing moves but the particles.

Scene = {}
Scene.__index = Scene

-- The positions come from the same small generator as the other engines'
-- copy of this scene (bench/reference/love/scene/main.lua).
local state = 12345
local function Random()
    state = (state * 1664525 + 1013904223) % 4294967296
    return math.floor(state / 256) / 16777216
end

function BenchScene(screen)
    local self = setmetatable({ screen = screen, objects = {}, time = 0 }, Scene)
    local back = CreateSpriteEntity()
    back:SetSprite("data/bench/background.png")
    back:SetXY(SCR_W / 2, SCR_H / 2)
    back:SetZ(0)
    back:AttachTo(screen)
    for i = 0, BENCH_OBJECTS - 1 do
        local picture = "data/bench/object" .. (i % BENCH_PICTURES) .. ".png"
        local x, y = 40 + Random() * 944, 40 + Random() * 560
        local object = screen:CreateObject("object" .. i, CreateAnimationByTextureName(picture), x, y,
            0.1 + i * 0.002, 0, 1, 1)
        self.objects[#self.objects + 1] = { object = object, x = x, y = y, phase = i * 0.1 }
    end
    for i = 0, 3 do
        local effect = CreateParticleSystemEntity("data/bench/effect" .. i .. ".psi", "Spark")
        effect:SetXY(150 + 240 * i, 300)
        effect:SetZ(0.95)
        effect:AttachTo(screen)
    end
    local lines = { "Brass key", "Torn map", "Lighthouse lamp", "Seven names" }
    for i = 1, 4 do
        local text = CreateTextEntityWOLocalization("SystemFont", lines[i])
        text:SetXY(60 + 240 * (i - 1), SCR_H - 70)
        text:SetZ(1.1)
        text:AttachTo(screen)
    end
    Log("event bench scene ready")
    return self
end

function Scene:OnUpdate(dt)
    if not BENCH_MOVING then
        return
    end
    self.time = self.time + dt
    local t = self.time
    for _, o in ipairs(self.objects) do
        o.object:SetXY(o.x + 4 * math.sin(t + o.phase), o.y)
    end
end

function Scene:OnObjectMouseEnter(o) end
function Scene:OnObjectMouseLeave(o) end
function Scene:OnObjectMouseDown(o) end
function Scene:OnObjectMouseUp(o) end
function Scene:OnGainFocus() end
function Scene:OnLostFocus() end
function Scene:OnBeforeDestroy() end
