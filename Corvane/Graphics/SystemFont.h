// The built-in font "SystemFont", which needs no file: an engine-format font
// description for the 224 codes from the blank to 0xFF and a 512 x 512 glyph
// picture drawn at start-up from a compiled-in 5 x 7 pixel design (Latin-1
// letters with their accents), each glyph 32 pixels high.
#pragma once

#include "platform/hge/hge.h"

namespace Corvane
{

// The description text ("[HGEFONT]", one Char line per code).
const char* SystemFontDescription();

// A new texture holding the glyphs the description points at; 0 when the
// platform cannot make one.
HTEXTURE CreateSystemFontTexture(HGE* hge);

} // namespace Corvane
