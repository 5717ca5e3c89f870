-- The game's start: the first screen the player sees.
--
-- The full game's scenes, pictures and levels are not part of this data set;
-- this start screen shows that the program, its fonts and its scripts run.

function StartApplication()
    local title = CreateTextEntity("SystemFont", "TITLE")
    title:SetXY(SCR_W / 2, SCR_H / 2 - 40)
    title:SetScale(2.0)

    local hint = CreateTextEntity("SystemFont", "CLOSE_HINT")
    hint:SetXY(SCR_W / 2, SCR_H / 2 + 40)
end

-- The debug console asks for the game's console commands when it is made.
function RegisterConsoleCommands()
end
