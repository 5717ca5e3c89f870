-- The program's callbacks and the one screen of the scene benchmark.

function StartApplication()
    -- The same window as the other engines get: 1024 x 768, not full screen.
    GM:SetFullScreen(false)
    GM:SetCurrentScreen(CreateScriptedScreen("data/Scripts/scene.lua", "BenchScene"))
end

function RegisterConsoleCommands() end
function AppFocusLost() end
function AppFocusGain() end
function FullScreenChange() end
function DisplayMessage(title, text) Log("message " .. title .. ": " .. text) end
