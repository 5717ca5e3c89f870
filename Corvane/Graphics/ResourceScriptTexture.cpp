#include "Corvane/Graphics/ResourceScriptTexture.h"

#include "Corvane/Core/Engine.h"

#if __has_include("hgeResourceManager.h")
#include "hgeResourceManager.h"
#define CORVANE_HAS_RESOURCE_SCRIPT 1
#endif

namespace Corvane
{

HTEXTURE GetResourceScriptTexture(const std::string& name)
{
#ifdef CORVANE_HAS_RESOURCE_SCRIPT
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    hgeResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->GetTexture(name.c_str()) : 0;
#else
    (void)name;
    return 0;
#endif
}

hgeAnimation* GetResourceScriptAnimation(const std::string& name)
{
#ifdef CORVANE_HAS_RESOURCE_SCRIPT
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    hgeResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->GetAnimation(name.c_str()) : nullptr;
#else
    (void)name;
    return nullptr;
#endif
}

hgeSprite* GetResourceScriptSprite(const std::string& name)
{
#ifdef CORVANE_HAS_RESOURCE_SCRIPT
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    hgeResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->GetSprite(name.c_str()) : nullptr;
#else
    (void)name;
    return nullptr;
#endif
}

} // namespace Corvane
