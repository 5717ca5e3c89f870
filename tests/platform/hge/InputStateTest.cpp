#include "platform/hge/InputState.h"

#include <gtest/gtest.h>

#include <string>

using platform::hge::InputState;

// Each character as itself, so that no two share a code: ë (U+00EB) and л
// (U+043B) stay apart.
TEST(InputStateTest, TypedCharactersAreTheirOwnCodePoints)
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
        {0xEB, 0xEB} /* ë */,
        {0x0410, 0x0410} /* А */,
        {0x043B, 0x043B} /* л */,
        {0x044F, 0x044F} /* я */,
        {0x0401, 0} /* Ё */,
        {0x20AC, 0} /* € */,
        {0x7F, 0},
        {0x1F600, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InputState::TypedChar(c.codePoint), c.expected) << std::hex << c.codePoint;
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
    EXPECT_EQ(e.chr, 0x0431);
    EXPECT_FALSE(input.NextEvent(e));
    EXPECT_EQ(input.LastKey(), HGEK_BACKSPACE);

    input.ClearFrame(); // nobody asked for a character: the frame's are gone with it
    EXPECT_FALSE(input.NextEvent(e));
    EXPECT_EQ(input.TakeChar(), 0);
    EXPECT_TRUE(input.Held(HGEK_A)); // still down
    EXPECT_FALSE(input.Pressed(HGEK_A));

    input.ReleaseAll();
    EXPECT_FALSE(input.Held(HGEK_A));
    EXPECT_TRUE(input.Released(HGEK_A));
}

// A reader taking one character a frame gets every character of a burst
// typed within one frame, in order, one a frame; characters typed in a frame
// nobody reads, or before the focus went, never reach a later reader.
TEST(InputStateTest, ABurstOfCharactersReachesAReaderOneAFrame)
{
    InputState input;
    for (unsigned c : {'J', 'a', 'n', 'a'})
        input.Text(c, 0);
    input.KeyDown(HGEK_ENTER, false, 0);
    std::string read;
    for (int frame = 0; frame < 7; ++frame)
    {
        const int c = input.TakeChar();
        if (c)
            read += char(c);
        EXPECT_EQ(input.TakeChar(), c) << "a second reader of the frame gets the same character";
        input.ClearFrame();
        if (frame == 1)
            input.Text('!', 0); // typed while the burst is still being handed out: it comes after
    }
    EXPECT_EQ(read, "Jana\r!");

    input.Text('x', 0);
    input.ClearFrame(); // a frame nobody read
    EXPECT_EQ(input.TakeChar(), 0);

    input.Text('y', 0);
    input.Text('z', 0);
    EXPECT_EQ(input.TakeChar(), 'y');
    input.ClearFrame();
    input.ReleaseAll(); // the focus went
    EXPECT_EQ(input.TakeChar(), 0);

    for (int i = 0; i < 100; ++i) // a paste of 100: the first 64 are held, the rest dropped
        input.Text('a' + unsigned(i % 26), 0);
    int handed = 0;
    while (input.TakeChar())
    {
        ++handed;
        input.ClearFrame();
    }
    EXPECT_EQ(handed, 64);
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
