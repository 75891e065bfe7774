#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class CommandServices;

// "NETSCAPE:" commands for the outside web browser: operation, window title,
// placement, address. The desktop's browser shows the address; it is a
// program of its own, so its window can be neither minimised nor placed.
class BrowserWindow
{
public:
    explicit BrowserWindow(CommandServices &services) : m_services(services) {}

    void BrowserWindowCommand(const QString &text);

    // "left:top:right:bottom" in percent of the screen, as pixels; none when
    // the text is not four numbers.
    static std::optional<QRect> placement(const QString &text, const QSize &screen);

private:
    void say(const QString &text, const QString &title);

    CommandServices &m_services;
};
