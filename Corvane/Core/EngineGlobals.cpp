/*
 * Defines the shared entity count, statically initialised to zero before any constructor runs.
 */
#include "Corvane/Core/EngineGlobals.h"

namespace OrvexFramework
{

int liveEntityCount = 0;

} // namespace OrvexFramework
