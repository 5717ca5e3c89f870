// A 2D vector of floats.
#pragma once

class hgeVector
{
public:
    float x = 0, y = 0;

    hgeVector() = default;
    hgeVector(float _x, float _y) : x(_x), y(_y) {}

    hgeVector operator-() const { return {-x, -y}; }
    hgeVector operator-(const hgeVector& v) const { return {x - v.x, y - v.y}; }
    hgeVector operator+(const hgeVector& v) const { return {x + v.x, y + v.y}; }
    hgeVector& operator-=(const hgeVector& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    hgeVector& operator+=(const hgeVector& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    bool operator==(const hgeVector& v) const { return x == v.x && y == v.y; }
    bool operator!=(const hgeVector& v) const { return !(*this == v); }

    hgeVector operator/(float scalar) const { return {x / scalar, y / scalar}; }
    hgeVector operator*(float scalar) const { return {x * scalar, y * scalar}; }
    hgeVector& operator*=(float scalar)
    {
        x *= scalar;
        y *= scalar;
        return *this;
    }

    float Dot(const hgeVector* v) const { return x * v->x + y * v->y; }
    float Length() const;
    // The angle of this vector (radians, from the x axis), or with `v` the
    // unsigned angle between the two. A zero vector has angle 0.
    float Angle(const hgeVector* v = nullptr) const;
    // Makes the length 1; a zero vector stays zero.
    hgeVector* Normalize();
    // Turns the vector by `a` radians (towards +y for positive angles).
    hgeVector* Rotate(float a);
};

inline hgeVector operator*(float s, const hgeVector& v)
{
    return v * s;
}
inline float operator^(const hgeVector& v, const hgeVector& u)
{
    return v.Angle(&u);
}
inline float operator%(const hgeVector& v, const hgeVector& u)
{
    return v.Dot(&u);
}
