// Textures, animations and sprites by name from the engine's resource-script
// manager: a texture resource of that name, else the file of that name loaded
// and kept as a resource. Without an engine or a resource script there is none
// (0, null).
//
// A name that finds nothing is told once per kind and name in both logs (the
// platform log and Log.html), naming it as spelt, the resource script searched
// and who asked: "SetCustomCursor: no animation named CursorGlas in
// data/Resource/main.res". A name the script defines but could not make was
// logged when it failed and is not told again.
#pragma once

#include "platform/hge/hge.h"

#include <string>

class hgeAnimation;
class hgeSprite;

namespace Corvane
{

HTEXTURE GetResourceScriptTexture(const std::string& name, const std::string& asker);
hgeAnimation* GetResourceScriptAnimation(const std::string& name, const std::string& asker);
hgeSprite* GetResourceScriptSprite(const std::string& name, const std::string& asker);

// The telling on its own, for a lookup made elsewhere (type: RES_TEXTURE,
// RES_SPRITE or RES_ANIMATION).
void ReportMissingResource(int type, const std::string& name, const std::string& asker);

} // namespace Corvane
