-- The hidden-object scene of bench/program/data/Scripts/scene.lua, drawn by
-- LÖVE: a 1024 x 768 background, 299 objects of 64 x 64 from 8 pictures in
-- turn (every object changes the picture), 4 particle systems like the
-- program's particle file, 4 lines of text, in that order. The pictures are
-- the files bench_program made for the program: love <this folder> <scene
-- folder> moving|still. "moving" sways every object a little each frame from
-- the script, as the program's scene does.

local W, H = 1024, 768
local pictures, objects, effects, lines = {}, {}, {}, {}
local background, moving, time = nil, false, 0

-- Reads a picture from anywhere (LÖVE's own file functions see only the
-- game's folders).
local function Picture(path)
    local f = assert(io.open(path, "rb"))
    local bytes = f:read("*a")
    f:close()
    return love.graphics.newImage(love.filesystem.newFileData(bytes, path))
end

-- The program's scene positions come from the same generator.
local state = 12345
local function Random()
    state = (state * 1664525 + 1013904223) % 4294967296
    return math.floor(state / 256) / 16777216
end

function love.load(arg)
    local folder = arg[1] .. "/data/bench/"
    moving = arg[2] == "moving"
    background = Picture(folder .. "background.png")
    for i = 0, 7 do
        pictures[i] = Picture(folder .. "object" .. i .. ".png")
    end
    for i = 0, 298 do
        local x, y = 40 + Random() * 944, 40 + Random() * 560
        objects[#objects + 1] = { picture = pictures[i % 8], x = x, y = y, drawX = x, phase = i * 0.1 }
    end
    local spark = Picture(folder .. "spark.png")
    for i = 0, 3 do
        -- The program's particle file: 100 a second living 2 s, 40-80 pixels a
        -- second within 0.6 of the direction (0 up the screen), gravity 0-10,
        -- size 1 to 0.3, spin 0 to 2, warm yellow to transparent red, added light.
        local ps = love.graphics.newParticleSystem(spark, 256)
        ps:setEmissionRate(100)
        ps:setEmitterLifetime(-1)
        ps:setParticleLifetime(2, 2)
        ps:setDirection(i * 1.5 - math.pi / 2)
        ps:setSpread(0.6)
        ps:setSpeed(40, 80)
        ps:setLinearAcceleration(0, 0, 0, 10)
        ps:setSizes(1, 0.3)
        ps:setSizeVariation(0.1)
        ps:setSpin(0, 2)
        ps:setSpinVariation(0.5)
        ps:setColors(1, 0.9, 0.5, 1, 1, 0.3, 0.1, 0)
        ps:setPosition(150 + 240 * i, 300)
        ps:start()
        effects[#effects + 1] = ps
    end
    lines = { "Brass key", "Torn map", "Lighthouse lamp", "Seven names" }
end

function love.update(dt)
    for _, ps in ipairs(effects) do
        ps:update(dt)
    end
    if not moving then
        return
    end
    time = time + dt
    for _, o in ipairs(objects) do
        o.drawX = o.x + 4 * math.sin(time + o.phase)
    end
end

function love.draw()
    love.graphics.setColor(1, 1, 1, 1)
    love.graphics.setBlendMode("alpha")
    love.graphics.draw(background, 0, 0)
    for _, o in ipairs(objects) do
        love.graphics.draw(o.picture, o.drawX, o.y, 0, 1, 1, 32, 32)
    end
    love.graphics.setBlendMode("add")
    for _, ps in ipairs(effects) do
        love.graphics.draw(ps)
    end
    love.graphics.setBlendMode("alpha")
    for i, text in ipairs(lines) do
        love.graphics.print(text, 60 + 240 * (i - 1) - 40, H - 76)
    end
end
