/*
 * Keeps a shared list of the live GUI entities and runs the mouse state machine over it on each
 * Update. The constructor and destructor maintain that list, and the state machine walks it to
 * find which entity under the mouse is on top. Moving an entity re-centres its rectangle, which is
 * what the hit test reads.
 */
#include "Corvane/GUI/GUIEntity.h"

#include "Corvane/Core/EngineContext.h"
#include "Corvane/GUI/MouseStateMachine.h"
#include "platform/hge/hge.h"

#include <algorithm>

namespace OrvexFramework
{

namespace
{
std::vector<CGUIEntity*>& Registry()
{
    // Built on first use, so an entity constructed during static initialisation still finds a
    // ready list.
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
    // The size is read before rect is replaced, so a move keeps it: edges 10 and 30 with screen x
    // 100 become 90 and 110.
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
    // GUI entities leave the ones they cover alone, press at every key-down
    // event and release only at a key-up event.
    static constexpr Corvane::SMouseRules rules{false, false, false};
    Corvane::CMouseStateMachine<CGUIEntity>::Update(*this, Registry(), engine ? engine->GetHge() : nullptr,
                                                    engine ? engine->mouseX : 0.0f,
                                                    engine ? engine->mouseY : 0.0f, rules);
}

} // namespace OrvexFramework
