#pragma once

// What the keyboard hook does with a key before any window sees it: it takes
// Enter and keypad Enter away from browser pages when the keyboard map asks
// for them, and reports released function keys from any window of the
// program. Plain rules on virtual key codes, so they need no window.
class KeyHookRules
{
public:
    static constexpr int kEnter = 13;
    static constexpr int kKeypadEnter = 108;      // how keypad Enter is reported
    static constexpr int kFirstFunctionKey = 112; // F1
    static constexpr int kLastFunctionKey = 135;  // F24

    // 1 captures, anything else lets the key through; returns the flag.
    int zekStealEnter(int flag);
    int zekStealCR(int flag);
    bool capturesKeypadEnter() const { return m_keypadEnter; }
    bool capturesEnter() const { return m_enter; }

    // A key going down: true when it is taken away from the window.
    bool keyDown(int keyCode, bool extended, bool inBrowser) const;

    struct KeyUp
    {
        bool swallow = false; // the window never sees the key going up
        int report = 0;       // the key code to report; 0 for none
    };
    KeyUp keyUp(int keyCode, bool extended, bool inBrowser) const;

private:
    bool m_keypadEnter = false;
    bool m_enter = false;
};
