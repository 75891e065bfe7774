#pragma once

#include "PageGuard.h"

#include <QObject>
#include <QString>

// The object the page script reports to through the web channel. Any page
// shown can reach it, so every call is dropped unless the shown page is one of
// the program's own.
class PageBridge : public QObject
{
    Q_OBJECT
public:
    // guard tells whether the page now shown may use the bridge; it outlives the bridge.
    explicit PageBridge(const PageGuard &guard, QObject *parent = nullptr) : QObject(parent), m_guard(guard)
    {
    }

public Q_SLOTS:
    // A form posted to a pseudo page: its resolved action URL, its target
    // attribute, the name of the window it is in, its URL-encoded body, and for
    // a toolbar post the first form of the target frame as it was then (JSON,
    // as the page script's readFirstForm gives it).
    void formPosted(const QString &actionUrl, const QString &targetFrame, const QString &windowName,
                    const QString &body, const QString &shownForm)
    {
        if (ownPageShown())
            Q_EMIT posted(actionUrl, targetFrame, windowName, body, shownForm);
    }
    // A link whose address starts with a command prefix ("QUOR:", "MENU:", ...),
    // as the page writes it, with its target attribute and the window it is in.
    void linkFollowed(const QString &href, const QString &targetFrame, const QString &windowName)
    {
        if (ownPageShown())
            Q_EMIT pseudoLink(href, targetFrame, windowName);
    }
    // A frame's document finished loading: JSON of name, url, title, mime, includes.
    void frameComplete(const QString &json)
    {
        if (ownPageShown())
            Q_EMIT frameLoaded(json);
    }
    // A frame of the top document has loaded: its name, and its address, or ""
    // when the page is of another origin.
    void frameShown(const QString &frameName, const QString &url)
    {
        if (ownPageShown())
            Q_EMIT frameChanged(frameName, url);
    }
    void statusText(const QString &text)
    {
        if (ownPageShown())
            Q_EMIT statusTextChanged(text);
    }
    // The page embeds a control: its id, class, parameters and its document's
    // form fields (JSON objects).
    void embedAdded(const QString &id, const QString &className, const QString &params, const QString &fields)
    {
        if (ownPageShown())
            Q_EMIT embedFound(id, className, params, fields);
    }
    void embedFields(const QString &framePath, const QString &fields)
    {
        if (ownPageShown())
            Q_EMIT embedFieldsChanged(framePath, fields);
    }
    // Where the embedded controls' elements now stand (JSON array).
    void embedLayout(const QString &json)
    {
        if (ownPageShown())
            Q_EMIT embedMoved(json);
    }

Q_SIGNALS:
    void posted(const QString &actionUrl, const QString &targetFrame, const QString &windowName,
                const QString &body, const QString &shownForm);
    void pseudoLink(const QString &href, const QString &targetFrame, const QString &windowName);
    void frameLoaded(const QString &json);
    void frameChanged(const QString &frameName, const QString &url);
    void statusTextChanged(const QString &text);
    void embedFound(const QString &id, const QString &className, const QString &params,
                    const QString &fields);
    void embedFieldsChanged(const QString &framePath, const QString &fields);
    void embedMoved(const QString &json);

private:
    bool ownPageShown() const { return m_guard.ownPageShown(); }

    const PageGuard &m_guard;
};
