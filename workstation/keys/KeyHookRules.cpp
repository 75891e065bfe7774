/*
 * The rules are applied here: the extended bit tells keypad Enter from Enter, and on key-up an
 * extended Enter is reported as 108.
 */
#include "KeyHookRules.h"

int KeyHookRules::zekStealEnter(int flag)
{
    m_keypadEnter = flag == 1;
    return flag;
}

int KeyHookRules::zekStealCR(int flag)
{
    m_enter = flag == 1;
    return flag;
}

bool KeyHookRules::keyDown(int keyCode, bool extended, bool inBrowser) const
{
    return inBrowser && keyCode == kEnter && (extended ? m_keypadEnter : m_enter);
}

KeyHookRules::KeyUp KeyHookRules::keyUp(int keyCode, bool extended, bool inBrowser) const
{
    const int key = keyCode == kEnter && extended ? kKeypadEnter : keyCode;
    if (inBrowser && ((key == kEnter && m_enter) || (key == kKeypadEnter && m_keypadEnter)))
        return {true, key};
    // F1..F24 (112..135) are reported from any window but never swallowed; a captured Enter has
    // already returned above.
    if (keyCode >= kFirstFunctionKey && keyCode <= kLastFunctionKey)
        return {false, key};
    return {};
}
