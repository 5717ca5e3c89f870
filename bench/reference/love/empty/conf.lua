-- An empty game for LÖVE (Debian's `love`, 11.4): bench_program --engine=love
-- times its start to its first frame, the yardstick for the program's own
-- first start. The window as LÖVE makes it by default, but without vsync
-- (the program runs unlimited too).
function love.conf(t)
    t.window.vsync = 0
end
