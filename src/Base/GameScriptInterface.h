// The game's own script interface: the game manager's class, the small value
// types the scripts pass around, and the game's global functions (sound and
// music, files, logging, input, numbers, animations, texts, focus, delayed
// calls and build switches).
#pragma once

bool RegisterGameScriptInterface();
