-- Short visual effects shared by the screens and the levels: each one is
-- made of entities that end by themselves (effectors that destroy on end,
-- compositions that destroy on end) or that a timer takes away.

Effects = { live = {}, nextId = 1 }

-- Keeps an entity until the timer has run `seconds`, then destroys it.
function Effects.DestroyLater(entity, seconds, timer)
    local id = Effects.nextId
    Effects.nextId = id + 1
    Effects.live[id] = entity
    TimerDoString("Effects.Release(" .. id .. ")", seconds, timer)
end

function Effects.Release(id)
    local entity = Effects.live[id]
    Effects.live[id] = nil
    if entity then
        entity:Destroy()
    end
end

-- A red cross where the player clicked on nothing: it grows and fades away.
function Effects.WrongClick(parent, x, y)
    local cross = CreateSpriteEntity()
    cross:SetSprite("data/Textures/ui/wrong.png")
    cross:AttachTo(parent)
    cross:SetXY(x, y)
    cross:SetZ(50)
    cross:SetLayer(LAYER_MESSAGE)
    local fade = CreateAnimationEffector()
    fade:AttachTo(cross)
    fade:SetKey(4, 0.0, 1.0)
    fade:SetKey(4, 0.6, 0.0)
    fade:SetKey(5, 0.0, 0.6)
    fade:SetKey(5, 0.6, 1.2)
    fade:SetDestroysOnEnd(true)
    fade:Play()
    Audio.Effect("wrong")
    -- The effector goes at its end; the cross is taken away a little later.
    Effects.DestroyLater(cross, 0.8, parent:GetTimer())
    return cross
end

-- A slow, endless swelling of an entity (the hint button when it is ready).
function Effects.Pulse(entity, amount)
    local pulse = CreateAnimationEffector()
    pulse:AttachTo(entity)
    pulse:SetKey(5, 0.0, 1.0)
    pulse:SetKey(5, 0.6, 1.0 + (amount or 0.08))
    pulse:SetKey(5, 1.2, 1.0)
    pulse:SetMode(4) -- loop
    pulse:Play()
    return pulse
end

-- A composition element turns and scales about its hot spot, which starts at
-- its picture's top-left corner: this one's is put at the picture's centre.
local function CentredElement(texture)
    local element = CreateCompositionElement(texture)
    local picture = element:GetTexture()
    element:SetHotSpot(picture:GetWidth() / 2, picture:GetHeight() / 2)
    return element
end

-- Where a hint points: a ring that opens and fades, a turning star, and a
-- burst of particles, all centred on the point. The composition destroys
-- itself at its end.
function Effects.HintAt(parent, x, y, z)
    local sequence = CreateCompositionSequence()
    local ring = CentredElement("data/Textures/ui/hint_ring.png")
    ring:SetName("ring")
    local e = ring:GetEffector()
    e:SetKey(5, 0.0, 1.6)
    e:SetKey(5, 1.0, 0.5)
    e:SetKey(4, 0.0, 0.0)
    e:SetKey(4, 0.2, 1.0)
    e:SetKey(4, 1.0, 1.0)
    e:SetKey(4, 1.4, 0.0)
    ring:SetParentElement(sequence) -- placed where the sequence is
    sequence:AddElement(ring)
    local spark = CentredElement("data/Textures/ui/sparkle.png")
    spark:SetName("spark")
    e = spark:GetEffector()
    e:SetKey(3, 0.0, 0.0)
    e:SetKey(3, 1.4, 6.28)
    e:SetKey(5, 0.0, 3.0)
    e:SetKey(5, 1.4, 1.0)
    e:SetKey(4, 0.0, 1.0)
    e:SetKey(4, 1.4, 0.0)
    spark:SetParentElement(sequence)
    sequence:AddElement(spark)
    sequence:SetDuration(1.4)
    sequence:SetDestroysOnEnd(true)
    sequence:SetEndAction("OnHintShown")
    sequence:AttachTo(parent)
    sequence:SetXY(x, y)
    sequence:SetZ(z)
    sequence:SetLayer(LAYER_MESSAGE)
    sequence:Play()

    local burst = CreateParticleSystemEntity("data/ParticleSystem/hint.psi", "Sparkle")
    burst:AttachTo(parent)
    burst:SetXY(x, y)
    burst:SetZ(z)
    burst:SetLayer(LAYER_MESSAGE)
    Effects.DestroyLater(burst, 2.5, parent:GetTimer())
end

-- The end of the hint's composition.
function OnHintShown()
    Trace.Event("hint", "shown")
end

-- Fades a text in, holds it and fades it out; the text is destroyed at the end.
function Effects.Message(screen, key, y, seconds)
    local text = UI.Text(screen, key, SCR_W / 2, y, { font = FONT_TITLE, scale = 0.8, color = "0xFFFFE9A0", z = 60 })
    text:SetLayer(LAYER_MESSAGE)
    local fade = CreateAnimationEffector()
    fade:AttachTo(text)
    fade:SetKey(4, 0.0, 0.0)
    fade:SetKey(4, 0.4, 1.0)
    fade:SetKey(4, seconds - 0.4, 1.0)
    fade:SetKey(4, seconds, 0.0)
    fade:SetDestroysOnEnd(true)
    fade:Play()
    Effects.DestroyLater(text, seconds + 0.1, screen:GetTimer())
    return text
end
