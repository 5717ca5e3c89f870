// The resource script: its blocks parsed, every resource created (the files
// they name mostly do not exist), looked up by kind and freed again.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/HtmlLogQuiet.h"

#include "Corvane/Graphics/hgeFont.h"
#include "platform/helpers/hgeResourceManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUp();
    fuzz::QuietHtmlLog();
    fuzz::KeepPlatform();
    hgeFont::InstallResourceFactory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "resources.res");
    hgeResourceManager resources(path.c_str());
    (void)resources.Precache(0);
    for (const char* name : {"a", "logo", "logoSprite", "font", "anim", "effect", "table"})
    {
        (void)resources.GetSprite(name);
        (void)resources.GetAnimation(name);
        (void)resources.GetFont(name);
        (void)resources.GetParticleSystem(name);
        (void)resources.GetFileName(RES_MUSIC, name);
        (void)resources.Has(RES_TEXTURE, name);
    }
    resources.Purge(0);
    (void)resources.Precache(1);
    resources.ChangeScript(nullptr);
    return 0;
}
