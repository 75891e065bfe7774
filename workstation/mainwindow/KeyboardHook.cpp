#include "KeyboardHook.h"

#include "keys/VirtualKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

KeyboardHook::KeyboardHook(QObject *parent) : QObject(parent) {}

KeyboardHook::~KeyboardHook()
{
    zekRemoveHook();
}

bool KeyboardHook::zekSetHook()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    if (!m_installed)
        app->installEventFilter(this);
    m_installed = true;
    return true;
}

void KeyboardHook::zekRemoveHook()
{
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_installed = false;
}

bool KeyboardHook::isBrowserDocument(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->inherits("QWebEngineView"))
            return true;
    }
    return false;
}

bool KeyboardHook::propagated(const QKeyEvent *event, QWidget *widget)
{
    // The same event object, seen again on the way up from the widget it was
    // given to (a web view's input widget hands it through its own window
    // first). A new event may reuse the address, but not with the same type,
    // key and time on a parent of the last receiver.
    const Delivery now{event, event->type(), event->key(), event->timestamp()};
    if (now == m_delivering && m_firstReceiver && m_firstReceiver != widget &&
        widget->isAncestorOf(m_firstReceiver))
        return true;
    m_delivering = now;
    m_firstReceiver = widget;
    return false;
}

bool KeyboardHook::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // Only input as it comes from the keyboard, as the message hook saw only
    // queued messages: the web view hands keys its page did not take to its
    // parent again, as a sent event.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !event->spontaneous())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (propagated(key, widget))
        return false;
    const VirtualKeys::Code code = VirtualKeys::fromQt(key->key(), key->modifiers());
    if (code.key == 0)
        return false;
    const bool inBrowser = isBrowserDocument(widget);
    if (type == QEvent::KeyPress)
        return m_rules.keyDown(code.key, code.extended, inBrowser);
    // A held key's repeated releases: taken when the press is, never reported.
    if (key->isAutoRepeat())
        return m_rules.keyDown(code.key, code.extended, inBrowser);

    const KeyHookRules::KeyUp up = m_rules.keyUp(code.key, code.extended, inBrowser);
    const int shift = VirtualKeys::shiftMask(key->modifiers());
    if (up.report > 0)
        Q_EMIT keyCaptured(up.report, shift, widget);
    else
        Q_EMIT keyReleased(code.extended ? KeyHookRules::kKeypadEnter : code.key, shift, widget);
    return up.swallow;
}
