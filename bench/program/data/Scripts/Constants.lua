-- The scene benchmark's game: a hidden-object scene measured through the
-- program as a player runs it (bench/program.cpp copies this folder, makes
-- the pictures and particle files beside it and writes the settings below
-- into data/Scripts/Settings.lua).
dofile("data/Scripts/Settings.lua")
