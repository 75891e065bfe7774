#pragma once

#include <Qt>

// The platform's virtual key codes that the keyboard map and the hook rules
// speak, from Qt's keys: one table, for a US keyboard layout (shifted
// punctuation and digits give the code of their unshifted key).
namespace VirtualKeys {

struct Code
{
    int key = 0;           // 0: a key without a code
    bool extended = false; // keypad Enter (code 13 with the extended bit)
};

Code fromQt(int qtKey, Qt::KeyboardModifiers modifiers);
// 1 Shift, 2 Ctrl, 4 Alt.
int shiftMask(Qt::KeyboardModifiers modifiers);

} // namespace VirtualKeys
