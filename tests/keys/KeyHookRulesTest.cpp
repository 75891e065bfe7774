/*
 * Checks the keyboard hook's decisions for Enter and function keys, and the translation of Qt keys
 * into platform key codes. Each Enter case builds a fresh KeyHookRules, sets the two capture flags
 * through zekStealEnter and zekStealCR, then feeds a key-down and a key-up of code 13 with the
 * extended bit and the in-page flag. The expected result says whether each step is swallowed and
 * what code the key-up reports. The VirtualKeys test checks key codes, the extended flag and the
 * shift mask built from Qt modifiers.
 */
#include "keys/KeyHookRules.h"
#include "keys/VirtualKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyHookRulesTest, EnterIsTakenFromPagesOnlyWhenAsked)
{
    // Each row pairs the two capture flags and the key's position with the expected down and up
    // results; Enter and keypad Enter share code 13 and differ only in extended.
    struct Case
    {
        const char *name;
        int stealEnter; // keypad Enter
        int stealCR;    // Enter
        bool extended;
        bool inBrowser;
        bool downSwallowed;
        KeyHookRules::KeyUp up;
    };
    const Case cases[] = {
        {"Enter captured in a page", 0, 1, false, true, true, {true, 13}},
        {"keypad Enter passes when only Enter is captured", 0, 1, true, true, false, {false, 0}},
        {"keypad Enter captured, reported as 108", 1, 0, true, true, true, {true, 108}},
        {"Enter passes when only keypad Enter is captured", 1, 0, false, true, false, {false, 0}},
        {"outside a page Enter is never taken", 1, 1, false, false, false, {false, 0}},
        {"a flag other than 1 lets the key through", 2, -1, false, true, false, {false, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyHookRules rules;
        // The setters are expected to hand back the value given, including values such as 2 and -1
        // in the last row.
        EXPECT_EQ(rules.zekStealEnter(c.stealEnter), c.stealEnter);
        EXPECT_EQ(rules.zekStealCR(c.stealCR), c.stealCR);
        // In every row a swallowed key-down goes with a swallowed key-up, and a key-down that
        // passes goes with a key-up that passes and reports 0.
        EXPECT_EQ(rules.keyDown(13, c.extended, c.inBrowser), c.downSwallowed);
        const KeyHookRules::KeyUp up = rules.keyUp(13, c.extended, c.inBrowser);
        EXPECT_EQ(up.swallow, c.up.swallow);
        EXPECT_EQ(up.report, c.up.report);
    }
}

TEST(KeyHookRulesTest, FunctionKeysAreReportedOnKeyUpInAnyWindow)
{
    KeyHookRules rules;
    // Function keys are expected to behave the same inside and outside a page, so both values of
    // inBrowser run the same checks on one rules object.
    for (bool inBrowser : {false, true}) {
        SCOPED_TRACE(inBrowser);
        EXPECT_FALSE(rules.keyDown(116, false, inBrowser)); // F5 goes down to the window normally
        const KeyHookRules::KeyUp f5 = rules.keyUp(116, false, inBrowser);
        EXPECT_FALSE(f5.swallow);
        EXPECT_EQ(f5.report, 116);
        // Reports cover F1 (112, per the VirtualKeys cases) through F24 (135); 111, just below
        // that range, and a letter report 0.
        EXPECT_EQ(rules.keyUp(135, false, inBrowser).report, 135); // F24
        EXPECT_EQ(rules.keyUp(111, false, inBrowser).report, 0);   // keypad divide
        EXPECT_EQ(rules.keyUp(65, false, inBrowser).report, 0);
    }
}

TEST(VirtualKeysTest, QtKeysGiveThePlatformCodes)
{
    struct Case
    {
        const char *name;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        VirtualKeys::Code code;
    };
    // The code follows the physical key, not the character: Key_7 gives 55 but 103 with
    // KeypadModifier, and Key_Plus with Shift gives the same 187 as Key_Equal. Only keypad Enter
    // sets extended.
    const Case cases[] = {
        {"F1", Qt::Key_F1, {}, {112, false}},
        {"F12", Qt::Key_F12, {}, {123, false}},
        {"F24", Qt::Key_F24, {}, {135, false}},
        {"Enter", Qt::Key_Return, {}, {13, false}},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, {13, true}},
        {"letter", Qt::Key_Q, Qt::ShiftModifier, {81, false}},
        {"digit", Qt::Key_7, {}, {55, false}},
        {"keypad digit", Qt::Key_7, Qt::KeypadModifier, {103, false}},
        {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, {107, false}},
        {"keypad decimal", Qt::Key_Period, Qt::KeypadModifier, {110, false}},
        {"equals", Qt::Key_Equal, {}, {187, false}},
        {"shifted equals", Qt::Key_Plus, Qt::ShiftModifier, {187, false}},
        {"shifted 1", Qt::Key_Exclam, Qt::ShiftModifier, {49, false}},
        {"backquote", Qt::Key_QuoteLeft, {}, {192, false}},
        {"closing bracket", Qt::Key_BracketRight, {}, {221, false}},
        {"Backspace", Qt::Key_Backspace, {}, {8, false}},
        {"Tab", Qt::Key_Tab, {}, {9, false}},
        {"page up", Qt::Key_PageUp, {}, {33, false}},
        {"a key without a code", Qt::Key_VolumeUp, {}, {0, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VirtualKeys::Code code = VirtualKeys::fromQt(c.qtKey, c.modifiers);
        EXPECT_EQ(code.key, c.code.key);
        EXPECT_EQ(code.extended, c.code.extended);
    }
    // Shift counts 1, Control 2 and Alt 4, and KeypadModifier adds nothing: Shift|Alt gives 1+4=5,
    // and Control|Keypad gives 2.
    EXPECT_EQ(VirtualKeys::shiftMask(Qt::ShiftModifier | Qt::AltModifier), 5);
    EXPECT_EQ(VirtualKeys::shiftMask(Qt::ControlModifier | Qt::KeypadModifier), 2);
}

} // namespace
