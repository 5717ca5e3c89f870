-- The game's trace lines in the HTML log: what is on screen and where.
--
-- Every screen and level writes one line per thing a player can click, with
-- its screen rectangle, so that a bug report (or the play test) can tell
-- what was under the mouse:
--   Lua: rect <owner> <name> <x1> <y1> <x2> <y2>
-- and one line per step of the game's flow:
--   Lua: event <what> <details...>

Trace = {}

function Trace.Event(...)
    local parts = {}
    for i = 1, select("#", ...) do
        parts[#parts + 1] = tostring((select(i, ...)))
    end
    Log("event " .. table.concat(parts, " "))
end

function Trace.Rect(owner, name, x1, y1, x2, y2)
    Log(string.format("rect %s %s %d %d %d %d", owner, name, x1, y1, x2, y2))
end

-- A rectangle of w x h centred on the entity's screen position.
function Trace.EntityRect(owner, name, entity, w, h)
    local x, y = entity:GetScrX(), entity:GetScrY()
    Trace.Rect(owner, name, x - w / 2, y - h / 2, x + w / 2, y + h / 2)
end

-- A game object: its current frame as drawn (hot spot, size and screen scale).
function Trace.Object(owner, object)
    local a = object:GetAnimation()
    local sx, sy = object:GetScrScaleX(), object:GetScrScaleY()
    local x1 = object:GetScrX() - a:GetHotX() * sx
    local y1 = object:GetScrY() - a:GetHotY() * sy
    Trace.Rect(owner, object:GetName(), x1, y1, x1 + a:GetWidth() * sx, y1 + a:GetHeight() * sy)
end

-- Frame times, for the soak test and for players' reports of a slow game:
-- a histogram of whole milliseconds, written as one line when a screen or a
-- level ends ("event frames <where> count <n> worst <ms> hist <ms>:<n>,...
-- lua <KiB>", the last the size of the script heap).
FrameStats = { counts = {}, n = 0, worst = 0 }

function FrameStats.Add(dt)
    local ms = math.floor(dt * 1000 + 0.5)
    if ms > 2000 then
        ms = 2000
    end
    FrameStats.counts[ms] = (FrameStats.counts[ms] or 0) + 1
    FrameStats.n = FrameStats.n + 1
    if ms > FrameStats.worst then
        FrameStats.worst = ms
    end
end

function FrameStats.Report(where)
    if FrameStats.n == 0 then
        return
    end
    local keys = {}
    for ms in pairs(FrameStats.counts) do
        keys[#keys + 1] = ms
    end
    table.sort(keys)
    local parts = {}
    for _, ms in ipairs(keys) do
        parts[#parts + 1] = ms .. ":" .. FrameStats.counts[ms]
    end
    Trace.Event("frames", where, "count", FrameStats.n, "worst", FrameStats.worst, "hist", table.concat(parts, ","),
        "lua", math.floor(collectgarbage("count")))
    FrameStats.counts, FrameStats.n, FrameStats.worst = {}, 0, 0
end
