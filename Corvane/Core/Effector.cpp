/*
 * Starts effectors active but invisible, then updates their render membership to match.
 */
#include "Corvane/Core/Effector.h"

namespace OrvexFramework
{

CEffector::CEffector()
{
    active = true;
    visible = false;
    UpdateRenderMembership();
}

} // namespace OrvexFramework
