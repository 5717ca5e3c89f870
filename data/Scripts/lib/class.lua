-- A small class helper for the game's Lua objects (screens, levels, the inventory).
--
--   local Menu = Class(Screen)       -- a class deriving from Screen
--   function Menu:init(...) end      -- the constructor's body
--   local m = Menu.new(...)          -- a new object; Menu.super is Screen

function Class(base)
    local cls = {}
    cls.__index = cls
    cls.super = base
    if base then
        setmetatable(cls, { __index = base })
    end
    cls.new = function(...)
        local object = setmetatable({}, cls)
        if object.init then
            object:init(...)
        end
        return object
    end
    return cls
end
