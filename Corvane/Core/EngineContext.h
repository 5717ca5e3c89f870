// What the framework below the engine uses of the running engine: the
// platform interface, the resource script, the entity and audio managers, the
// mouse position of the frame and the game-object factory. The engine
// (Corvane/Runtime/Engine.h) is the context of a run and fills it in as it
// starts; entities, controls and screens keep a pointer to the context they
// were made under and never need the engine itself.
//
// There is at most one current context: the one made last and not yet
// destroyed.
#pragma once

#include <memory>

class HGE;
class hgeResourceManager;

namespace Corvane
{
class CFactoryBase;
}

namespace OrvexFramework
{

class CEntityManager;
class CAudioManager;

class CEngineContext
{
public:
    CEngineContext();
    virtual ~CEngineContext();
    CEngineContext(const CEngineContext&) = delete;
    CEngineContext& operator=(const CEngineContext&) = delete;

    // The context under construction or running; null before the first is made
    // and after it is destroyed.
    static CEngineContext* GetCurrent();

    HGE* GetHge() const { return hge; }
    CEntityManager* GetEntityManager() const { return entityManager; }
    CAudioManager* GetAudioManager() const { return audioManager; }
    hgeResourceManager* GetResourceManager() const { return resourceManager; }

    // The maker of game objects that game screens create through; the
    // context owns it (shared with whoever holds it for a call).
    std::shared_ptr<Corvane::CFactoryBase> GetFactory() const { return factory; }
    void SetFactory(Corvane::CFactoryBase* newFactory);

    HGE* hge = nullptr;
    hgeResourceManager* resourceManager = nullptr;
    CEntityManager* entityManager = nullptr;
    CAudioManager* audioManager = nullptr;
    // Mouse position in screen pixels, refreshed at the start of every frame.
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    std::shared_ptr<Corvane::CFactoryBase> factory;
};

} // namespace OrvexFramework
