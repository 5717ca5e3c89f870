// Reads the BMFont binary form, version 3: the signature "BMF" and the version
// byte, then blocks of (type byte, 32-bit little-endian size, content).
#pragma once

#include "Corvane/Graphics/FontLoader.h"

#include <string>

namespace acGraphics
{

class CFontLoaderBinaryFormat : public CFontLoader
{
public:
    using CFontLoader::CFontLoader;

    // Fails on another signature or version, an unknown block type, a block
    // that claims more bytes than the file has, or a common block too short
    // for its fields.
    [[nodiscard]] bool Parse() override;

private:
    [[nodiscard]] bool ReadBlock(int type, const std::string& block);
};

} // namespace acGraphics
