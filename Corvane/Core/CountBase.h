// Base of every entity: counts the live objects so that the engine can report
// leaks when it shuts down.
#pragma once

namespace OrvexFramework
{

class CCountBase
{
public:
    CCountBase();
    CCountBase(const CCountBase&) = delete;
    CCountBase& operator=(const CCountBase&) = delete;
    virtual ~CCountBase();
};

} // namespace OrvexFramework
