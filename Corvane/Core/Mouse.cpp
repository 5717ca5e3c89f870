#include "Corvane/Core/Mouse.h"

#include "Corvane/Core/Engine.h"
#include "platform/hge/hge.h"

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

SPoint GetMousePos()
{
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    return GetMousePos(engine ? engine->GetHge() : nullptr);
}

void SetMousePos(const SPoint& position)
{
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    SetMousePos(engine ? engine->GetHge() : nullptr, position);
}

} // namespace Corvane
