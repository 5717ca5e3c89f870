// What a list box tells the object listening to it: its name and a second
// text of its own when it is clicked. Does nothing by default.
#pragma once

#include <string>

namespace OrvexFramework
{

class CListboxListener
{
public:
    virtual ~CListboxListener() = default;

    virtual void OnListboxClicked(const std::string&, const std::string&) {}
};

} // namespace OrvexFramework
