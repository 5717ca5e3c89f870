/*
 * Passes the mouse position to and from the platform; the overloads without a handle look up the
 * current engine on every call and pass null when there is none.
 */
#include "Corvane/Core/Mouse.h"

#include "Corvane/Core/EngineContext.h"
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
    // Without a platform the new position is dropped, not kept for later.
    if (hge)
        hge->Input_SetMousePos(position.x, position.y);
}

SPoint GetMousePos()
{
    OrvexFramework::CEngineContext* engine = OrvexFramework::CEngineContext::GetCurrent();
    return GetMousePos(engine ? engine->GetHge() : nullptr);
}

void SetMousePos(const SPoint& position)
{
    OrvexFramework::CEngineContext* engine = OrvexFramework::CEngineContext::GetCurrent();
    SetMousePos(engine ? engine->GetHge() : nullptr, position);
}

} // namespace Corvane
