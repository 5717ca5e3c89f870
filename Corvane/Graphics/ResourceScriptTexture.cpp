#include "Corvane/Graphics/ResourceScriptTexture.h"

#include "Corvane/Core/Engine.h"

#include "platform/helpers/hgeResourceManager.h"

namespace Corvane
{

HTEXTURE GetResourceScriptTexture(const std::string& name)
{
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    hgeResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->GetTexture(name.c_str()) : 0;
}

hgeAnimation* GetResourceScriptAnimation(const std::string& name)
{
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    hgeResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->GetAnimation(name.c_str()) : nullptr;
}

hgeSprite* GetResourceScriptSprite(const std::string& name)
{
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    hgeResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->GetSprite(name.c_str()) : nullptr;
}

} // namespace Corvane
