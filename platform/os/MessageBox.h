// A modal message with an OK button, texts in UTF-8.
#pragma once

#include "platform/os/MessageKind.h"

#include <string>

namespace platform::os
{

// `parent` is the platform window (HGE_HWND) or nullptr. Without a desktop to
// show it on, the message goes to the standard error stream; false then.
bool ShowMessageBox(const std::string& title, const std::string& text,
                    MessageKind kind = MessageKind::Warning, void* parent = nullptr);

// The box alone: false, with nothing written anywhere, when it cannot be shown.
bool TryShowMessageBox(const std::string& title, const std::string& text,
                       MessageKind kind = MessageKind::Warning, void* parent = nullptr);

} // namespace platform::os
