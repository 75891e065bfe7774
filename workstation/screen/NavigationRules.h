#pragma once

#include <QString>

#include <functional>
#include <optional>

// What the screen window does with a navigation the browser is about to start.
//
// URL classes (tests without regard to case):
//   pseudo-URL  begins with "QUOR:", "MENU:", "XACE:", "HELP:", "NETSCAPE:", or
//               holds "action.quor"; URLs of 4 characters or fewer are never one
//   web URL     not a pseudo-URL and holds "://"
// Screen files: file URLs of ".htm"/".html" files inside the work directory.
struct NavigationRequest
{
    QString url;         // fully percent-decoded
    QString targetFrame; // frame name the navigation goes to; "" for the top window
    // The URL-encoded body of a posted form; nullopt for a link.
    std::optional<QString> postBody;
    bool buildingScreen = false;
    QString navigateTarget; // the file or URL last asked for
};

struct NavigationDecision
{
    enum class Raise
    {
        Nothing,
        SubmitCommand, // "SUBMITCOMMAND" appletId, data
        NewCommand,    // "NEWCOMMAND" appletId, data
        AppletRequest, // the session's ProcessJavaAppletCommand(data)
        QueueFrame,    // add data to todoFrames
        StatusText     // UpdateStatusText(data)
    };

    bool proceed = false;
    Raise raise = Raise::Nothing;
    QString appletId;
    QString data;
    // A web page replaces the screen: the session is out of step with the host.
    bool outOfSynch = false;
};

class NavigationRules
{
public:
    // workDir ends in "/"; isDirectory tells whether a local path is a directory.
    NavigationRules(QString workDir, std::function<bool(const QString &)> isDirectory);

    NavigationDecision decide(const NavigationRequest &request) const;

    bool isScreenFile(const QString &url) const;
    static bool isPseudoUrl(const QString &url);

    static QString badActionText(const QString &url)
    {
        return url + QStringLiteral(" - Bad or empty 'action.quor' or no fields in the form!");
    }

private:
    NavigationDecision decideActionQuor(const NavigationRequest &request, qsizetype pos) const;

    QString m_workDir;
    std::function<bool(const QString &)> m_isDirectory;
};
