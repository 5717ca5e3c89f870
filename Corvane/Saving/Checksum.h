// The damage check of the save files: a 32-bit hash of an element's printed
// text, stored in a `Checksum` element beside it.
#pragma once

#include "Corvane/Saving/XMLDocument.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Corvane
{

// The hash of a text: h := 0; for each byte c taken as a signed char,
// h ^= c + 0x9E3779B9 + (h << 6) + (h >> 2), in 32-bit unsigned arithmetic.
uint32_t HashText(const std::string& text);

// The hash of the element printed with an empty indent, read as a signed
// 32-bit number; -1 for an empty pointer.
int ElementChecksum(const std::shared_ptr<XMLDocument::XMLElement>& element);

// True when the document is damaged: it failed to parse, or the `Value` of
// its first `Checksum` element differs from the checksum of the last root
// child called `name`. A document with neither is sound. Files printed
// before the printer escaped `&` and `>` still pass with their old checksum.
bool VerifyChecksum(const XMLDocument& document, const std::string& name);

} // namespace Corvane
