// A counted box around one value: a texture handle or a font of the cache.
#pragma once

#include "Corvane/Resources/RefCounter.h"

namespace Corvane
{

template <typename T>
class CValueHolder : public CRefCounter
{
public:
    explicit CValueHolder(T value = T{}) : m_value(value) {}

    T GetValue() const { return m_value; }
    void SetValue(T value) { m_value = value; }

private:
    T m_value;
};

} // namespace Corvane
