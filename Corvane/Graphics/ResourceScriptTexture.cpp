#include "Corvane/Graphics/ResourceScriptTexture.h"

#include "Corvane/Core/EngineContext.h"

#include "platform/helpers/hgeResourceManager.h"

namespace Corvane
{

HTEXTURE GetResourceScriptTexture(const std::string& name)
{
    OrvexFramework::CEngineContext* engine = OrvexFramework::CEngineContext::GetCurrent();
    hgeResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->GetTexture(name.c_str()) : 0;
}

hgeAnimation* GetResourceScriptAnimation(const std::string& name)
{
    OrvexFramework::CEngineContext* engine = OrvexFramework::CEngineContext::GetCurrent();
    hgeResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->GetAnimation(name.c_str()) : nullptr;
}

hgeSprite* GetResourceScriptSprite(const std::string& name)
{
    OrvexFramework::CEngineContext* engine = OrvexFramework::CEngineContext::GetCurrent();
    hgeResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->GetSprite(name.c_str()) : nullptr;
}

} // namespace Corvane
