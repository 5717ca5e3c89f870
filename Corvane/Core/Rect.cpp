/*
 * Joins and clips rectangles by their edges, turning the resulting right and bottom edges back
 * into a width and height.
 */
#include "Corvane/Core/Rect.h"

#include <algorithm>

namespace Corvane
{

SRect SRect::Union(const SRect& a, const SRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    return SRect(left, top, std::max(a.GetRight(), b.GetRight()) - left,
                 std::max(a.GetBottom(), b.GetBottom()) - top);
}

SRect SRect::Intersect(const SRect& a, const SRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float right = std::min(a.GetRight(), b.GetRight());
    const float bottom = std::min(a.GetBottom(), b.GetBottom());
    // Spans 0 to 10 and 10 to 20 give left 10 and right 10, a width of 0, which passes; 0 to 10
    // and 12 to 20 give -2, which does not.
    if (right - left >= 0.0f && bottom - top >= 0.0f)
        return SRect(left, top, right - left, bottom - top);
    return SRect();
}

} // namespace Corvane
