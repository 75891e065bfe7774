#pragma once

#include "keys/KeyHookRules.h"

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

// The keyboard hook in Qt's form: an application-wide event filter, so it sees
// every key before the widget it goes to, the web engine's view included. It
// takes Enter and keypad Enter away from browser pages when the rules say so
// and reports released keys with their platform key code and shift mask.
//
// What differs from a message hook: it sees the keys of this program's
// windows only (as the thread hook did), keys go by Qt's key codes translated
// through one table (VirtualKeys), and X11's repeated releases while a key is
// held are not reported, as a held key gave one key-up.
class KeyboardHook : public QObject
{
    Q_OBJECT
public:
    explicit KeyboardHook(QObject *parent = nullptr);
    ~KeyboardHook() override;

    // Installs the filter on the application; false without one.
    bool zekSetHook();
    void zekRemoveHook();
    bool installed() const { return m_installed; }
    KeyHookRules &rules() { return m_rules; }

    // The widget belongs to a web view's document (a page's keys go there).
    static bool isBrowserDocument(const QWidget *widget);

Q_SIGNALS:
    // The hook's report: a captured Enter (13) or keypad Enter (108), or a
    // function key released in any window.
    void keyCaptured(int keyCode, int shift, QWidget *target);
    // Any other key released, for the key-up handlers of the windows.
    void keyReleased(int keyCode, int shift, QWidget *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A key event a widget did not take goes on to its parents: only its first
    // receiver counts.
    bool propagated(const QKeyEvent *event, QWidget *widget);

    struct Delivery
    {
        const QEvent *event = nullptr;
        int type = 0;
        int key = 0;
        quint64 time = 0;
        bool operator==(const Delivery &) const = default;
    };

    KeyHookRules m_rules;
    bool m_installed = false;
    Delivery m_delivering;
    QPointer<QWidget> m_firstReceiver;
};
