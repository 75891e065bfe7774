#include "ScreenProfile.h"

#include "PageScript.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace ScreenProfile {

QWebEngineProfile *instance()
{
    static QWebEngineProfile *profile = [] {
        auto *p = new QWebEngineProfile(QCoreApplication::instance());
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
