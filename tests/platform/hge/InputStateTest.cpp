#include "hge/InputState.h"

#include <gtest/gtest.h>

using platform::hge::InputState;

TEST(InputStateTest, TypedCharactersBecomeSingleBytes)
{
    struct Case
    {
        unsigned codePoint;
        int expected;
    };
    const Case cases[] = {
        {'a', 'a'},
        {' ', ' '},
        {'~', '~'},
        {0xE4, 0xE4} /* ä */,
        {0xC5, 0xC5} /* Å */,
        {0x0410, 0xC0} /* А */,
        {0x044F, 0xFF} /* я */,
        {0x0401, 0} /* Ё */,
        {0x20AC, 0} /* € */,
        {0x7F, 0},
        {0x1F600, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InputState::SingleByteChar(c.codePoint), c.expected) << std::hex << c.codePoint;
}

TEST(InputStateTest, CharacterJoinsItsKeyDownAndEditingKeysCarryTheirOwn)
{
    InputState input;
    input.KeyDown(HGEK_A, false, HGEINP_SHIFT);
    input.Text('A', HGEINP_SHIFT);
    input.KeyDown(HGEK_BACKSPACE, true, 0);
    input.Text(0x0431, 0); // б without a key-down of its own
    hgeInputEvent e;
    ASSERT_TRUE(input.NextEvent(e));
    EXPECT_EQ(e.type, INPUT_KEYDOWN);
    EXPECT_EQ(e.key, HGEK_A);
    EXPECT_EQ(e.chr, 'A');
    EXPECT_EQ(e.flags, HGEINP_SHIFT);
    ASSERT_TRUE(input.NextEvent(e));
    EXPECT_EQ(e.key, HGEK_BACKSPACE);
    EXPECT_EQ(e.chr, 8);
    EXPECT_EQ(e.flags, HGEINP_REPEAT);
    ASSERT_TRUE(input.NextEvent(e));
    EXPECT_EQ(e.key, 0);
    EXPECT_EQ(e.chr, 0xE1);
    EXPECT_FALSE(input.NextEvent(e));
    EXPECT_EQ(input.LastChar(), 0xE1);
    EXPECT_EQ(input.LastKey(), HGEK_BACKSPACE);

    input.ClearFrame();
    EXPECT_FALSE(input.NextEvent(e));
    EXPECT_EQ(input.LastChar(), 0);
    EXPECT_TRUE(input.Held(HGEK_A)); // still down
    EXPECT_FALSE(input.Pressed(HGEK_A));

    input.ReleaseAll();
    EXPECT_FALSE(input.Held(HGEK_A));
    EXPECT_TRUE(input.Released(HGEK_A));
}

TEST(InputStateTest, MouseButtonsAreKeysAndWheelAddsUp)
{
    InputState input;
    input.MouseMove(10, 20, 0);
    input.MouseButton(HGEK_RBUTTON, true, 0);
    input.MouseButton(HGEK_RBUTTON, false, 0);
    input.Wheel(1, 0);
    input.Wheel(2, 0);
    EXPECT_TRUE(input.Pressed(HGEK_RBUTTON));
    EXPECT_TRUE(input.Released(HGEK_RBUTTON));
    EXPECT_EQ(input.WheelDelta(), 3);
    hgeInputEvent e;
    ASSERT_TRUE(input.NextEvent(e));
    EXPECT_EQ(e.type, INPUT_MOUSEMOVE);
    ASSERT_TRUE(input.NextEvent(e));
    EXPECT_EQ(e.type, INPUT_MBUTTONDOWN);
    EXPECT_EQ(e.key, HGEK_RBUTTON);
    EXPECT_FLOAT_EQ(e.x, 10);
    EXPECT_FLOAT_EQ(e.y, 20);
}

TEST(InputStateTest, KeyNames)
{
    EXPECT_STREQ(InputState::KeyName(HGEK_ENTER), "Enter");
    EXPECT_STREQ(InputState::KeyName(HGEK_A), "A");
    EXPECT_STREQ(InputState::KeyName(HGEK_F12), "F12");
    EXPECT_STREQ(InputState::KeyName(HGEK_NUMPAD9), "NumPad 9");
    EXPECT_STREQ(InputState::KeyName(HGEK_GRAVE), "Grave");
    EXPECT_STREQ(InputState::KeyName(300), "?");
}
