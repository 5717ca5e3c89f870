// Textures and animations by name from the engine's resource-script manager:
// a texture resource of that name, else the file of that name loaded and kept
// as a resource. Without an engine or a resource script there is none (0, null).
#pragma once

#include "platform/hge/hge.h"

#include <string>

class hgeAnimation;
class hgeSprite;

namespace Corvane
{

HTEXTURE GetResourceScriptTexture(const std::string& name);
hgeAnimation* GetResourceScriptAnimation(const std::string& name);
hgeSprite* GetResourceScriptSprite(const std::string& name);

} // namespace Corvane
