// An axis-aligned rectangle given by two corners. A rectangle that was never
// set is "clean": the first Encapsulate makes it a point.
#pragma once

class hgeRect
{
public:
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    hgeRect() = default;
    hgeRect(float _x1, float _y1, float _x2, float _y2) : x1(_x1), y1(_y1), x2(_x2), y2(_y2), bClean(false) {}

    void Clear() { bClean = true; }
    bool IsClean() const { return bClean; }
    void Set(float _x1, float _y1, float _x2, float _y2);
    // The square of half-side r around (x, y).
    void SetRadius(float x, float y, float r);
    // Grows the rectangle to hold the point.
    void Encapsulate(float x, float y);
    bool TestPoint(float x, float y) const;
    bool Intersect(const hgeRect* rect) const;

private:
    bool bClean = true;
};
