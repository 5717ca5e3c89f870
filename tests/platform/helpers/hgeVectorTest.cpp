/*
 * Checks hgeVector's length, angles, rotation and operators on small vectors whose results are
 * easy to work out by hand.
 */
#include "platform/helpers/hgeVector.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(hgeVectorTest, LengthNormalizeAndAngles)
{
    hgeVector v(3, 4);
    EXPECT_FLOAT_EQ(v.Length(), 5);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);

    hgeVector zero;
    zero.Normalize();
    EXPECT_EQ(zero, hgeVector(0, 0)) << "a zero vector has no direction to keep";
    EXPECT_FLOAT_EQ(zero.Angle(), 0);

    // With an argument, Angle gives the angle between the two vectors; without one, the angle from
    // the x axis.
    const hgeVector right(2, 0), down(0, 5), left(-1, 0);
    EXPECT_FLOAT_EQ(down.Angle(), float(M_PI / 2));
    EXPECT_FLOAT_EQ(right.Angle(&down), float(M_PI / 2));
    EXPECT_FLOAT_EQ(right.Angle(&left), float(M_PI));
    EXPECT_FLOAT_EQ(right.Angle(&right), 0);
    // A dot product: 2 * 0 + 0 * 5 = 0, where the angle would be a quarter turn.
    EXPECT_FLOAT_EQ(right % down, 0);
}

TEST(hgeVectorTest, RotateAndArithmetic)
{
    hgeVector v(1, 0);
    v.Rotate(float(M_PI / 2));
    EXPECT_NEAR(v.x, 0, 1e-6f);
    EXPECT_NEAR(v.y, 1, 1e-6f);

    hgeVector a(1, 2);
    a += hgeVector(1, 1);
    a *= 2;
    EXPECT_EQ(a, hgeVector(4, 6));
    EXPECT_EQ(a - hgeVector(1, 1), hgeVector(3, 5));
    EXPECT_EQ(0.5f * a, hgeVector(2, 3));
    EXPECT_EQ(-a / 2, hgeVector(-2, -3));
    EXPECT_NE(a, hgeVector(4, 7));
}
