#include "Corvane/Core/EngineContext.h"

#include "Corvane/Core/FactoryBase.h"

namespace OrvexFramework
{

namespace
{
CEngineContext* currentContext = nullptr;
}

CEngineContext::CEngineContext()
{
    currentContext = this;
}

CEngineContext::~CEngineContext()
{
    if (currentContext == this)
        currentContext = nullptr;
}

CEngineContext* CEngineContext::GetCurrent()
{
    return currentContext;
}

void CEngineContext::SetFactory(Corvane::CFactoryBase* newFactory)
{
    factory.reset(newFactory);
}

} // namespace OrvexFramework
