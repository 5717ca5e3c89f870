// What the screen tests share: a platform fake, an engine over it (for the
// mouse position and the keys), a texture cache over it (the process-wide one
// would keep the first test's fake) and an entity manager, plus a delegate
// that writes down what it is told.
#pragma once

#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "Corvane/Runtime/Application.h"
#include "Corvane/Runtime/Engine.h"
#include "Corvane/Screens/ScreenEx.h"
#include "Corvane/Screens/ScreenExDelegate.h"
#include "tests/support/FakeHge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support
{

class ScreenWorld
{
public:
    // With `application`, the engine is an application (it holds the game-object factory).
    explicit ScreenWorld(const std::string& logName, bool application = false)
    {
        Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
        Corvane::CHtmlLog::GetInstance().SetPath(testing::TempDir() + logName + ".html");
        hgeOverrideForTesting(&hge);
        Corvane::CResourceManager::SetInstanceForTesting(&cache);
        if (application)
            engine = std::make_unique<Corvane::CApplication>();
        else
            engine = std::make_unique<OrvexFramework::CEngine>();
        manager = std::make_unique<OrvexFramework::CEntityManager>();
    }
    ~ScreenWorld()
    {
        manager.reset(); // the entities give their textures back while the cache is ours
        engine.reset();
        Corvane::CResourceManager::SetInstanceForTesting(nullptr);
        hgeOverrideForTesting(nullptr);
    }
    void Frame(float dt) { manager->Update(dt); }

    FakeHge hge;
    Corvane::CResourceManager cache{&hge};
    std::unique_ptr<OrvexFramework::CEngine> engine;
    std::unique_ptr<OrvexFramework::CEntityManager> manager;
};

class RecordingDelegate : public Corvane::CScreenExDelegate
{
public:
    void ScreenDidFinish(Corvane::CScreenEx* s) override { events.push_back("finish " + s->GetName()); }
    void ScreenDidDestroy(Corvane::CScreenEx* s) override { events.push_back("destroy " + s->GetName()); }
    std::vector<std::string> events;
};

} // namespace testing_support
