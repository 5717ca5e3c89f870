// The XML wrapper: whatever a file holds, what it loads as prints to a text
// that loads back as the same tree, so every file the program writes can be
// read again.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/HtmlLogQuiet.h"

#include "Corvane/Saving/XMLDocument.h"

#include <fstream>
#include <iterator>

namespace
{

std::string ReadBack(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUp();
    fuzz::QuietHtmlLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "in.xml");
    Corvane::XMLDocument doc("root");
    if (!doc.Load(path))
        return 0;
    const std::string saved = fuzz::Folder() + "/saved.xml";
    fuzz::Require(doc.Save(saved), "a loaded tree can be saved");
    Corvane::XMLDocument again("root");
    fuzz::Require(again.Load(saved), "a saved file loads again");
    const std::string resaved = fuzz::Folder() + "/resaved.xml";
    fuzz::Require(again.Save(resaved), "a reloaded tree can be saved");
    fuzz::Require(ReadBack(saved) == ReadBack(resaved), "a saved file reads back as the same tree");
    return 0;
}
