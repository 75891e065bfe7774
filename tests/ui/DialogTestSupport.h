#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace dialogtest {

// Shows the window and makes it the active one, so that keys reach it.
inline void showActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

template <typename W>
W *child(const QWidget &parent, const char *name)
{
    W *w = parent.findChild<W *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline void click(const QWidget &parent, const char *name)
{
    if (auto *button = child<QAbstractButton>(parent, name))
        QTest::mouseClick(button, Qt::LeftButton);
}

// Two clicks through the window, which tells a double click as the window system does.
inline void doubleClick(QWidget *widget, QPoint at)
{
    QWindow *window = widget->window()->windowHandle();
    const QPoint inWindow = widget->mapTo(widget->window(), at);
    QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow);
}

// Keys go to the active window as the window system delivers them, so that
// accelerators and default buttons take part.
inline QWindow *activeWindow()
{
    QWidget *window = QApplication::activeWindow();
    return window ? window->windowHandle() : nullptr;
}

inline void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow *window = activeWindow();
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, key, modifiers);
}

// Types into the widget that has the keyboard focus now.
inline void type(const QString &text)
{
    QWindow *window = activeWindow();
    ASSERT_NE(window, nullptr);
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// Alt and the accelerator letter.
inline void alt(char letter)
{
    QWindow *window = activeWindow();
    ASSERT_NE(window, nullptr);
    QTest::keySequence(window, QKeySequence(Qt::ALT | Qt::Key(QChar(letter).toUpper().unicode())));
}

} // namespace dialogtest
