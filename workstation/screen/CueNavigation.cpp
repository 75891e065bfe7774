/*
 * Decides what a cue-card browser does with a navigation it did not start itself, following the
 * ordered rules of the header. Own pages and web addresses proceed. "about:", other pages and
 * directories are cancelled. Everything else cancels and becomes a NEWCOMMAND or SUBMITCOMMAND for
 * the session. The work directory is held cleaned and ending in "/", so the own-page test is a
 * plain prefix match.
 */
#include "CueNavigation.h"

#include "postdata/PostDataDecoder.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

constexpr QLatin1String kActionQuor("action.quor");

bool startsWith(const QString &text, const char *prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

} // namespace

CueNavigation::CueNavigation(QString workDir)
    : m_workDir(workDir.isEmpty() ? QString() : QDir::cleanPath(workDir) + QLatin1Char('/'))
{
}

bool CueNavigation::isOwnPage(const QString &url) const
{
    const QUrl u(url);
    if (!u.isLocalFile() || m_workDir.isEmpty())
        return false;
    const QString path = QDir::cleanPath(u.toLocalFile());
    return path.startsWith(m_workDir) && (path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
                                          path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive));
}

CueNavigationDecision CueNavigation::InterceptCueNavigation(const CueNavigationRequest &request) const
{
    CueNavigationDecision d;
    const QString &url = request.url;
    if (request.snapshot)
        return d;
    if (request.fixedCard && (startsWith(url, "http") || startsWith(url, "res:")))
        return d;
    const qsizetype pos = url.indexOf(kActionQuor, 0, Qt::CaseInsensitive);
    // closeSoon is set before the later checks, so an "about:" URL in a MODAL window still closes
    // it while being cancelled.
    d.closeSoon = pos >= 0 && request.style.compare(QLatin1String("MODAL"), Qt::CaseInsensitive) == 0;
    if (url.contains(QLatin1String("about:"), Qt::CaseInsensitive))
        return d;
    if (pos < 0) {
        if (isOwnPage(url) || startsWith(url, "http:") || startsWith(url, "https:")) {
            d.proceed = true;
            return d;
        }
        // A page outside the work directory is not shown, a directory never browsed;
        // another file (a document) is a command, as any other address.
        if (startsWith(url, "file:")) {
            const QString path = QUrl(url).toLocalFile();
            if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir() ||
                path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
                path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
                return d;
        }
        d.raise = CueNavigationDecision::Raise::NewCommand;
        d.data = url;
        return d;
    }
    if (request.postBody && !request.postBody->isEmpty()) {
        QString body = *request.postBody;
        QString action;
        // The decoder fills action from the body as well; the appletId carries that action after
        // "PENDING_ACTION:".
        d.data = qc::DecodePostData(body, action);
        d.raise = CueNavigationDecision::Raise::SubmitCommand;
        d.appletId = QStringLiteral("PENDING_ACTION:") + action;
        return d;
    }
    // After "action.quor" and the one character that separates the query.
    const QString query = url.mid(pos + kActionQuor.size() + 1);
    if (!query.isEmpty()) {
        d.raise = CueNavigationDecision::Raise::NewCommand;
        d.data = query;
    }
    return d;
}
