#include "ScreenProfile.h"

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
        if (rule.allows(info.requestUrl(), mainFrame))
            return;
        qCWarning(lcScreen) << "refused a page's request for a file outside the program's directories:"
                            << info.requestUrl().toString() << "from" << info.firstPartyUrl().toString();
        info.block(true);
    }
};

FileRequestGuard *guard()
{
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
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);

        // The channel only lives in the top document; frames report through it.
        QWebEngineScript channel;
        channel.setName(QStringLiteral("quorchannel"));
        channel.setSourceCode(PageScript::channelSource());
        channel.setInjectionPoint(QWebEngineScript::DocumentCreation);
        channel.setWorldId(QWebEngineScript::MainWorld);
        channel.setRunsOnSubFrames(false);
        p->scripts()->insert(channel);

        QWebEngineScript hook;
        hook.setName(QStringLiteral("quorhook"));
        hook.setSourceCode(PageScript::hookSource());
        hook.setInjectionPoint(QWebEngineScript::DocumentCreation);
        hook.setWorldId(QWebEngineScript::MainWorld);
        hook.setRunsOnSubFrames(true);
        p->scripts()->insert(hook);
        return p;
    }();
    return profile;
}

} // namespace ScreenProfile
