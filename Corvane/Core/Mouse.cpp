#include "Corvane/Core/Mouse.h"

#include "hge.h"

namespace Corvane
{

SPoint GetMousePos(HGE* hge)
{
    SPoint p;
    if (hge)
        hge->Input_GetMousePos(&p.x, &p.y);
    return p;
}

void SetMousePos(HGE* hge, const SPoint& position)
{
    if (hge)
        hge->Input_SetMousePos(position.x, position.y);
}

} // namespace Corvane
