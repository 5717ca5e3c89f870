// What a script-driven screen tells the object that manages it: that it has
// finished, and that it is being destroyed. Every hook does nothing by default.
#pragma once

namespace Corvane
{

class CScreenEx;

class CScreenExDelegate
{
public:
    virtual ~CScreenExDelegate() = default;

    virtual void ScreenReservedHook(CScreenEx*) {}
    virtual void ScreenDidFinish(CScreenEx*) {}
    virtual void ScreenDidDestroy(CScreenEx*) {}
};

} // namespace Corvane
