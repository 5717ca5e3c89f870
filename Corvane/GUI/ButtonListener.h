// What a button tells the object listening to it; every hook takes the
// button's name and does nothing by default.
#pragma once

#include <string>

namespace OrvexFramework
{

class CButtonListener
{
public:
    virtual ~CButtonListener() = default;

    virtual void OnButtonPress(const std::string&) {}
    virtual void OnButtonDepress(const std::string&) {}
    virtual void OnButtonMouseEnter(const std::string&) {}
    virtual void OnButtonMouseLeave(const std::string&) {}
};

} // namespace OrvexFramework
