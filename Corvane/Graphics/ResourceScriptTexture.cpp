/*
 * Looks textures, animations and sprites up by name in the current engine's resource manager and
 * reports the names that find nothing. The three getters follow one path: fetch the manager, ask
 * it, and on a null result pass kind, name and asker to ReportMissingResource before the null goes
 * back to the caller.
 */
#include "Corvane/Graphics/ResourceScriptTexture.h"

#include "Corvane/Core/EngineContext.h"
#include "Corvane/Core/HtmlLog.h"

#include "platform/helpers/hgeResourceManager.h"

namespace Corvane
{
namespace
{

hgeResourceManager* Resources()
{
    OrvexFramework::CEngineContext* engine = OrvexFramework::CEngineContext::GetCurrent();
    return engine ? engine->GetResourceManager() : nullptr;
}

const char* KindName(int type)
{
    switch (type)
    {
    case RES_TEXTURE:
        return "texture";
    case RES_ANIMATION:
        return "animation";
    // Any other value, RES_SPRITE included, is worded as a sprite.
    default:
        return "sprite";
    }
}

} // namespace

void ReportMissingResource(int type, const std::string& name, const std::string& asker)
{
    hgeResourceManager* resources = Resources();
    // Without a manager a failed lookup stays silent; FirstMiss answering false ends it here,
    // before any text is built.
    if (!resources || !resources->FirstMiss(type, name.c_str()))
        return;
    std::string line =
        asker + ": no " + KindName(type) + " named " + name + " in " + resources->GetScriptName();
    if (type == RES_TEXTURE)
        line += " and no file of that name";
    // GetCurrent needs no null test, since the manager above came from that same engine. The name
    // goes through "%s", so a percent sign in it is not read as a format.
    if (HGE* hge = OrvexFramework::CEngineContext::GetCurrent()->GetHge())
        hge->System_Log("%s", line.c_str());
    CHtmlLog::GetInstance().Warning(CHtmlLog::Escape(line));
}

HTEXTURE GetResourceScriptTexture(const std::string& name, const std::string& asker)
{
    hgeResourceManager* resources = Resources();
    const HTEXTURE texture = resources ? resources->GetTexture(name.c_str()) : 0;
    if (!texture)
        ReportMissingResource(RES_TEXTURE, name, asker);
    return texture;
}

hgeAnimation* GetResourceScriptAnimation(const std::string& name, const std::string& asker)
{
    hgeResourceManager* resources = Resources();
    hgeAnimation* animation = resources ? resources->GetAnimation(name.c_str()) : nullptr;
    if (!animation)
        ReportMissingResource(RES_ANIMATION, name, asker);
    return animation;
}

hgeSprite* GetResourceScriptSprite(const std::string& name, const std::string& asker)
{
    hgeResourceManager* resources = Resources();
    hgeSprite* sprite = resources ? resources->GetSprite(name.c_str()) : nullptr;
    if (!sprite)
        ReportMissingResource(RES_SPRITE, name, asker);
    return sprite;
}

} // namespace Corvane
