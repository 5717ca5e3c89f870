// Process-wide state that lives beside the engine: the live-entity counter
// reported when the engine shuts down.
//
// Kept apart from the engine class so that entities and tracks can be built
// and tested without an engine object.
#pragma once

namespace OrvexFramework
{

// Raised by every entity's construction, lowered by its destruction. (The
// live-track count reported beside it lives with the audio tracks.)
extern int liveEntityCount;

} // namespace OrvexFramework
