// A recording platform for font tests: resources are read from disk (as the
// real platform does), every picture name loads as a 256 x 256 texture unless
// listed as missing, and small font fixtures are written into a temp folder.
#pragma once

#include "platform/os/Path.h"
#include "tests/support/FakeHge.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace testing_support
{

class FontFakeHge : public FakeHge
{
public:
    std::set<std::string> missingPictures;

    void* Resource_Load(const char* filename, DWORD* size) override
    {
        std::string data;
        if (size)
            *size = 0;
        if (!filename || !platform::os::ReadFile(platform::os::ResolvePath(filename), data))
            return nullptr;
        char* block = static_cast<char*>(std::malloc(data.size() + 1));
        std::memcpy(block, data.data(), data.size());
        block[data.size()] = 0;
        if (size)
            *size = DWORD(data.size());
        return block;
    }
    void Resource_Free(void* block) override { std::free(block); }

    HTEXTURE Texture_Load(const char* filename, DWORD size, bool mipmap) override
    {
        if (filename && missingPictures.count(filename))
        {
            std::lock_guard<std::recursive_mutex> lock(textureMutex);
            loadedNames.emplace_back(filename);
            return 0;
        }
        return FakeHge::Texture_Load(filename, size, mipmap);
    }

    // The quads drawn since the last call, then forgotten.
    std::vector<hgeQuad> TakeQuads()
    {
        std::vector<hgeQuad> q;
        q.swap(quads);
        return q;
    }
};

class FontTest : public ::testing::Test
{
protected:
    FontTest()
    {
        fake.anyPicture = FakeHge::MakePicture(256, 256, 0xFFFFFFFF);
        hgeOverrideForTesting(&fake);
    }
    ~FontTest() override { hgeOverrideForTesting(nullptr); }

    // Writes a fixture below the temp folder and returns its path.
    std::string Write(const std::string& name, const std::string& content)
    {
        return folder.Write(name, content);
    }

    // An engine-format font over "page.png": each entry "code,x,y,w,h,pre,post".
    std::string EngineFont(const std::string& body, const std::string& name = "font.fnt")
    {
        return Write(name, "[HGEFONT]\nBitmap=page.png\n" + body);
    }

    FontFakeHge fake;
    TempFolder folder;
};

} // namespace testing_support
