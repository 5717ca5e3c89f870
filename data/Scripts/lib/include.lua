-- Runs each script file once, however many files ask for it.
local included = {}

function Include(path)
    if included[path] then
        return
    end
    included[path] = true
    dofile("data/Scripts/" .. path)
end
