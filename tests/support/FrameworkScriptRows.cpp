// The test programs above the platform start as the program does: the
// framework's script classes are in the registration table before any test
// makes the script manager (which queues the table when it makes its state).
// The program's engine adds them; here the program's start-up does.
#include "Corvane/Runtime/FrameworkScriptRows.h"

namespace
{

[[maybe_unused]] const bool frameworkRowsAdded = (Corvane::AddFrameworkScriptRows(), true);

} // namespace
