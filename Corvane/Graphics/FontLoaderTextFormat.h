// Reads the BMFont text form: one record per line, "name key=value ...".
#pragma once

#include "Corvane/Graphics/FontLoader.h"

#include <string>
#include <vector>

namespace acGraphics
{

class CFontLoaderTextFormat : public CFontLoader
{
public:
    using CFontLoader::CFontLoader;

    // Reads every line to the end of the file. Unknown records and keys are
    // skipped; it fails only on a page count that cannot be right.
    [[nodiscard]] bool Parse() override;

    // One line cut into its record name and key/value pairs (values as
    // written, quotes kept). Exposed for tests.
    struct SLine
    {
        std::string name;
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    static SLine SplitLine(const std::string& line);

private:
    [[nodiscard]] bool ParseLine(const std::string& line);
};

} // namespace acGraphics
