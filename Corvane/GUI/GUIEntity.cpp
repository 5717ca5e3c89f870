#include "Corvane/GUI/GUIEntity.h"

#include "Corvane/Core/EngineContext.h"
#include "platform/hge/hge.h"

#include <algorithm>

namespace OrvexFramework
{

namespace
{
std::vector<CGUIEntity*>& Registry()
{
    static std::vector<CGUIEntity*> entities;
    return entities;
}
} // namespace

CGUIEntity::CGUIEntity()
{
    Registry().push_back(this);
}

CGUIEntity::~CGUIEntity()
{
    std::vector<CGUIEntity*>& entities = Registry();
    auto it = std::find(entities.begin(), entities.end(), this);
    if (it != entities.end())
        entities.erase(it);
}

const std::vector<CGUIEntity*>& CGUIEntity::GetRegistry()
{
    return Registry();
}

void CGUIEntity::Update(float)
{
    UpdateMouseState();
}

void CGUIEntity::OnMove()
{
    CEntity::OnMove();
    const float width = rect.x2 - rect.x1;
    const float height = rect.y2 - rect.y1;
    const float x1 = GetScrX() - width / 2;
    const float y1 = GetScrY() - height / 2;
    rect = hgeRect(x1, y1, x1 + width, y1 + height);
}

void CGUIEntity::OnMouseOver(bool) {}
void CGUIEntity::OnMouseButton(bool) {}
void CGUIEntity::OnRightMouseButton(bool) {}

bool CGUIEntity::TestPoint(float px, float py)
{
    return rect.x1 <= px && px < rect.x2 && rect.y1 <= py && py < rect.y2;
}

void CGUIEntity::UpdateMouseState()
{
    HGE* hge = engine ? engine->GetHge() : nullptr;
    const float mx = engine ? engine->mouseX : 0.0f;
    const float my = engine ? engine->mouseY : 0.0f;

    if (!TestPoint(mx, my))
    {
        if (hovered)
        {
            OnMouseOver(false);
            hovered = false;
        }
    }
    else
    {
        // Index walk: a hook may make GUI entities (the registry then grows).
        const std::vector<CGUIEntity*>& entities = Registry();
        for (size_t i = 0; i < entities.size(); ++i)
        {
            CGUIEntity* k = entities[i];
            if (k == this || !k->TestPoint(mx, my) || k->IsPaused() || !k->IsVisible())
                continue;
            const float myLayer = GetLayer();
            const float theirLayer = k->GetLayer();
            if (myLayer < theirLayer || (myLayer == theirLayer && GetScrZ() < k->GetScrZ()))
            {
                if (hovered)
                {
                    OnMouseOver(false);
                    hovered = false;
                }
                return;
            }
        }
        if (!hovered)
        {
            OnMouseOver(true);
            hovered = true;
        }
        if (hge && hge->Input_KeyDown(HGEK_LBUTTON))
        {
            OnMouseButton(true);
            pressed = true;
        }
        if (hge && hge->Input_KeyDown(HGEK_RBUTTON))
        {
            OnRightMouseButton(true);
            rightPressed = true;
        }
    }

    if (pressed && hge && hge->Input_KeyUp(HGEK_LBUTTON))
    {
        OnMouseButton(false);
        pressed = false;
    }
    if (rightPressed && hge && hge->Input_KeyUp(HGEK_RBUTTON))
    {
        OnRightMouseButton(false);
        rightPressed = false;
    }
}

} // namespace OrvexFramework
