/*
 * Handles "NETSCAPE:" commands. Only "minimize" and "navigate" do anything. Navigation hands an
 * http or https address to the web-page service. A refused, non-web or unopened address is
 * reported through the prompter. placement converts percent-of-screen coordinates to pixels for
 * callers.
 */
#include "BrowserWindow.h"

#include "CommandServices.h"
#include "core/AppState.h"
#include "core/Prompter.h"
#include "lists/ListRoutines.h"

#include <QStringList>
#include <QUrl>

void BrowserWindow::say(const QString &text, const QString &title)
{
    m_services.prompter().inform(text, title);
}

std::optional<QRect> BrowserWindow::placement(const QString &text, const QSize &screen)
{
    // For example, "10:20:60:80" on a 1000x500 screen gives w=10 and h=5, so QRect(100, 100, 500,
    // 300); fractions are truncated by int().
    const QStringList parts = text.split(u':');
    if (parts.size() != 4)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts.at(i).trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    const double w = screen.width() / 100.0;
    const double h = screen.height() / 100.0;
    return QRect(int(w * v[0]), int(h * v[1]), int(w * (v[2] - v[0])), int(h * (v[3] - v[1])));
}

void BrowserWindow::BrowserWindowCommand(const QString &text)
{
    const QStringList items = qc::SplitList(text);
    const QString operation = items.value(0).trimmed();
    if (operation.compare(QLatin1String("minimize"), Qt::CaseInsensitive) == 0) {
        say(QStringLiteral("Unable to minimize Netscape"), QStringLiteral("QuorCORVA Pro"));
        return;
    }
    if (operation.compare(QLatin1String("navigate"), Qt::CaseInsensitive) != 0)
        return;
    // The address is item 3 onwards, joined again with "|" so an address that itself holds the
    // separator survives the split.
    const QString address = items.mid(3).join(u'|').trimmed();
    // Only web addresses: a page must not hand other URL schemes to their handlers.
    const QUrl url = QUrl::fromUserInput(address);
    const bool web =
        url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    // Non-web addresses never reach openInBrowser and get the same message as a failed open.
    const bool opened = web && m_services.webPages().openInBrowser(url);
    if (!opened)
        say(QStringLiteral("Netscape not found.  Make sure its location is on the PATH system variable"),
            QString());
}
