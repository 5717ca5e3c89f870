// The mouse position in screen pixels, through the platform interface
// (the engine's, for most callers).
#pragma once

#include "Corvane/Core/Point.h"

class HGE;

namespace Corvane
{

// (0, 0) when there is no platform.
SPoint GetMousePos(HGE* hge);
void SetMousePos(HGE* hge, const SPoint& position);

// The same through the running engine's platform.
SPoint GetMousePos();
void SetMousePos(const SPoint& position);

} // namespace Corvane
