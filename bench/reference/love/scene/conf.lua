-- The scene benchmark's scene for LÖVE (Debian's `love`, 11.4), the public
-- engine bench_program --engine=love measures the program against: the same
-- 1024 x 768 window, unlimited frame rate.
function love.conf(t)
    t.identity = "velmora-bench-scene"
    t.window.title = "scene"
    t.window.width = 1024
    t.window.height = 768
    t.window.vsync = 0
    t.modules.joystick = false
    t.modules.physics = false
end
