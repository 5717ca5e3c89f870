/*
 * Stores one shared engine pointer, neither owned nor deleted here, beside an entity counter.
 */
#include "Corvane/Core/EngineGlobals.h"

namespace OrvexFramework
{

namespace
{
CEngine* globalEngine = nullptr;
}

int liveEntityCount = 0;

CEngine* GetEngine()
{
    return globalEngine;
}

void SetEngine(CEngine* engine)
{
    globalEngine = engine;
}

} // namespace OrvexFramework
