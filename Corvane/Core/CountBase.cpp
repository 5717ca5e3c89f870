/*
 * Keeps the global liveEntityCount in step with each object's construction and destruction.
 */
#include "Corvane/Core/CountBase.h"

#include "Corvane/Core/EngineGlobals.h"

namespace OrvexFramework
{

CCountBase::CCountBase()
{
    ++liveEntityCount;
}

CCountBase::~CCountBase()
{
    --liveEntityCount;
}

} // namespace OrvexFramework
