#pragma once

#include <QString>

#include <optional>

// What a cue-card window (or the fixed cue card) does with a navigation it did
// not start itself. Rules, in order:
//   snapshot window                 cancel everything
//   fixed card, "http…" or "res:"   cancel
//   style MODAL and "action.quor"   the window closes 100 ms later (and goes on below)
//   "about:"                        cancel
//   a ".htm" file in the work dir   proceed
//   a web address ("http:", "https:") without "action.quor"   proceed
//   another page or a directory (file URL)   cancel: neither is browsed
//   anything else without "action.quor"   "NEWCOMMAND" "" url, cancel
//   "action.quor" with a post body  "SUBMITCOMMAND" "PENDING_ACTION:" + action, submit string
//   "action.quor" without one       "NEWCOMMAND" "" query (when not empty), cancel
struct CueNavigationRequest
{
    QString url; // fully percent-decoded
    std::optional<QString> postBody;
    QString style; // the window's style
    bool snapshot = false;
    bool fixedCard = false;
};

struct CueNavigationDecision
{
    enum class Raise
    {
        Nothing,
        NewCommand,
        SubmitCommand
    };
    bool proceed = false;
    bool closeSoon = false;
    Raise raise = Raise::Nothing;
    QString appletId;
    QString data;
};

class CueNavigation
{
public:
    // workDir: the program's work directory.
    explicit CueNavigation(QString workDir);

    CueNavigationDecision InterceptCueNavigation(const CueNavigationRequest &request) const;

private:
    bool isOwnPage(const QString &url) const;

    QString m_workDir;
};
