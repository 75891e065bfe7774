/*
 * Builds the one web engine profile all screen windows share; it is created on the first call to
 * instance and parented to the application. Every request first meets an interceptor that checks
 * it against a FileAccessRule, whose directories allowFileDirectories sets; refused requests are
 * logged and blocked. The profile keeps no HTTP cache and no persistent cookies. It registers
 * three scripts: the channel library in top documents only, the hook in every frame at document
 * creation, and the embed script in every frame once the document is ready.
 */
#include "ScreenProfile.h"

#include "EmbedScript.h"
#include "FileAccessRule.h"
#include "PageScript.h"
#include "ScreenLog.h"
#include "config/Preferences.h"
#include "core/AppState.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace {

// Every request of the screen pages passes here before it is made.
class FileRequestGuard : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    FileAccessRule rule;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
        // Whether the request loads a top-level document goes to the rule along with the URL.
        if (rule.allows(info.requestUrl(), mainFrame))
            return;
        qCWarning(lcScreen) << "refused a page's request for a file outside the program's directories:"
                            << info.requestUrl().toString() << "from" << info.firstPartyUrl().toString();
        // Blocking cancels the request; the page sees a failed load, not an error from here.
        info.block(true);
    }
};

QWebEngineScript script(const char *name, const QString &source, QWebEngineScript::InjectionPoint point,
                        bool subFrames)
{
    QWebEngineScript s;
    s.setName(QLatin1String(name));
    s.setSourceCode(source);
    s.setInjectionPoint(point);
    s.setWorldId(QWebEngineScript::MainWorld);
    s.setRunsOnSubFrames(subFrames);
    return s;
}

FileRequestGuard *guard()
{
    // Created once and owned by the application object, so instance and allowFileDirectories work
    // on the same rule.
    static FileRequestGuard *g = new FileRequestGuard(QCoreApplication::instance());
    return g;
}

} // namespace

namespace ScreenProfile {

void allowFileDirectories(const AppState &app, const Preferences &prefs)
{
    guard()->rule.setDirectories({app.WorkDir, app.ProgramDir, prefs.corvaHome()});
}

QWebEngineProfile *instance()
{
    static QWebEngineProfile *profile = [] {
        auto *p = new QWebEngineProfile(QCoreApplication::instance());
        p->setUrlRequestInterceptor(guard());
        p->setHttpCacheType(QWebEngineProfile::NoCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QWebEngineSettings *s = p->settings();
        s->setDefaultTextEncoding(QStringLiteral("utf-8"));
        // File pages may reach other file URLs at all; the interceptor then narrows them to the
        // allowed directories.
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);

        // The channel only lives in the top document; frames report through it.
        p->scripts()->insert(
            script("quorchannel", PageScript::channelSource(), QWebEngineScript::DocumentCreation, false));
        // Injected at document creation, so the submit listener and the overridden form submit are
        // in place before the page's own script runs.
        p->scripts()->insert(
            script("quorhook", PageScript::hookSource(), QWebEngineScript::DocumentCreation, true));
        p->scripts()->insert(
            script("quorembed", EmbedScript::source(), QWebEngineScript::DocumentReady, true));
        return p;
    }();
    return profile;
}

} // namespace ScreenProfile
