/*
 * Decides, for each navigation the screen browser is about to start, whether it proceeds and which
 * host command it raises instead. decide lets screen files, about: and javascript: URLs through
 * and stops directory URLs. Then, when no screen is being built or the URL is a pseudo-URL or
 * holds action.quor, it turns those URLs and toolbar posts into commands and lets web URLs
 * through. While a screen builds, only the URL last asked for proceeds. decideActionQuor decodes a
 * posted body or reads the query as an applet request, a frame to queue or a command.
 */
#include "NavigationRules.h"

#include "lists/ListRoutines.h"
#include "postdata/PostDataDecoder.h"

#include <QDir>
#include <QUrl>

namespace {

constexpr QLatin1String kActionQuor("action.quor");

bool has(const QString &text, QLatin1String part)
{
    return text.contains(part, Qt::CaseInsensitive);
}

NavigationDecision cancelWith(NavigationDecision::Raise raise, const QString &appletId, const QString &data)
{
    NavigationDecision d;
    d.raise = raise;
    d.appletId = appletId;
    d.data = data;
    return d;
}

NavigationDecision proceed()
{
    NavigationDecision d;
    d.proceed = true;
    return d;
}

QString localPathOf(const QString &url)
{
    const QUrl u(url);
    return u.isLocalFile() ? QDir::cleanPath(u.toLocalFile()) : QString();
}

} // namespace

// cleanPath plus a trailing slash makes isScreenFile's prefix test match whole directory names
// only, e.g. /w/work does not take /w/workshop/a.htm.
NavigationRules::NavigationRules(QString workDir, std::function<bool(const QString &)> isDirectory)
    : m_workDir(workDir.isEmpty() ? QString() : QDir::cleanPath(workDir) + QLatin1Char('/')),
      m_isDirectory(std::move(isDirectory))
{
}

bool NavigationRules::isPseudoUrl(const QString &url)
{
    // No prefix and not "action.quor" fits in four characters, so these URLs are decided at once.
    if (url.size() <= 4)
        return false;
    for (const char *prefix : {"QUOR:", "MENU:", "XACE:", "HELP:", "NETSCAPE:"}) {
        if (url.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    }
    return has(url, kActionQuor);
}

bool NavigationRules::isScreenFile(const QString &url) const
{
    const QString path = localPathOf(url);
    // The prefix test is case-sensitive, unlike the extension test below.
    if (path.isEmpty() || m_workDir.isEmpty() || !path.startsWith(m_workDir))
        return false;
    return path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

NavigationDecision NavigationRules::decide(const NavigationRequest &request) const
{
    const QString &url = request.url;
    const qsizetype pos = url.indexOf(kActionQuor, 0, Qt::CaseInsensitive);
    const bool pseudo = isPseudoUrl(url);
    const bool web = !pseudo && url.size() > 4 && url.contains(QLatin1String("://"));

    if (!pseudo) {
        if (isScreenFile(url) || url.startsWith(QLatin1String("about:"), Qt::CaseInsensitive) ||
            url.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive))
            return proceed();
        const QString path = localPathOf(url);
        // A local directory neither proceeds nor raises anything; without an isDirectory callback
        // this test is skipped.
        if (!path.isEmpty() && m_isDirectory && m_isDirectory(path))
            return {};
    }

    // While a screen builds, ordinary URLs are not turned into commands; action.quor and
    // pseudo-URLs still are.
    if (!request.buildingScreen || pos >= 0 || pseudo) {
        if (pos >= 0)
            return decideActionQuor(request, pos);
        if (has(url, QLatin1String("quor.toolbar"))) {
            // Without a body there is no action: the command is raised empty all the same.
            QString body = request.postBody.value_or(QString());
            QString action;
            qc::DecodePostData(body, action);
            return cancelWith(NavigationDecision::Raise::SubmitCommand, request.targetFrame, action);
        }
        if (web) {
            const QString &target = request.targetFrame;
            // A web page aimed at a named frame other than SESSION stays inside the screen; only
            // the top window or SESSION marks the session out of step.
            if (!target.isEmpty() && target.compare(QLatin1String("SESSION"), Qt::CaseInsensitive))
                return proceed();
            if (url.startsWith(QLatin1String("http:///"), Qt::CaseInsensitive))
                return proceed();
            NavigationDecision d = proceed();
            d.outOfSynch = true;
            return d;
        }
        // Any other pseudo-URL or non-web URL goes to the host whole as a new command with no
        // applet id.
        return cancelWith(NavigationDecision::Raise::NewCommand, QString(), url);
    }

    // navigateTarget is matched as a substring of the URL, without regard to case.
    if (!request.navigateTarget.isEmpty() && url.contains(request.navigateTarget, Qt::CaseInsensitive))
        return proceed();
    return {};
}

NavigationDecision NavigationRules::decideActionQuor(const NavigationRequest &request, qsizetype pos) const
{
    const QString &url = request.url;
    // A non-empty post body wins over the query: DecodePostData's return becomes the data, and the
    // action it fills follows PENDING_ACTION: in the applet id.
    if (request.postBody && !request.postBody->isEmpty()) {
        QString body = *request.postBody;
        QString action;
        const QString submit = qc::DecodePostData(body, action);
        return cancelWith(NavigationDecision::Raise::SubmitCommand,
                          QStringLiteral("PENDING_ACTION:") + action, submit);
    }
    // After "action.quor" and the one character that separates the query.
    const qsizetype queryLength = url.size() - pos - kActionQuor.size() - 1;
    // A URL that ends at action.quor or at the character after it gives zero or less and is
    // reported as a status text.
    if (queryLength < 1)
        return cancelWith(NavigationDecision::Raise::StatusText, QString(), badActionText(url));
    const QString query = url.right(queryLength);
    if (has(query, QLatin1String("appletrequest")))
        return cancelWith(NavigationDecision::Raise::AppletRequest, QString(), query);
    const QStringList items = qc::SplitList(query);
    const QString first = items.value(0);
    // Only the first list item is searched for FRAME=, anywhere in it and without regard to case;
    // e.g. "FRAME= MAIN " gives the name MAIN.
    const qsizetype frame = first.indexOf(QLatin1String("FRAME="), 0, Qt::CaseInsensitive);
    if (frame >= 0) {
        // "FRAME=" without a name is an ordinary command.
        const QString name = first.mid(frame + 6).trimmed();
        if (!name.isEmpty())
            return cancelWith(NavigationDecision::Raise::QueueFrame, QString(), name);
    }
    // Commands that come from a query carry NO_HISTORY as their applet id.
    return cancelWith(NavigationDecision::Raise::NewCommand, QStringLiteral("NO_HISTORY"), query);
}
