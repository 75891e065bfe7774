#pragma once

#include <QString>
#include <QStringList>

// Frame names compared without regard to case, each held once, in the order added.
class FrameNameList
{
public:
    bool contains(const QString &name) const;
    // False when the name is already there.
    bool add(const QString &name);
    QString takeFirst();
    // False when the name is not there.
    bool remove(const QString &name);
    void clear() { m_names.clear(); }
    bool isEmpty() const { return m_names.isEmpty(); }
    qsizetype size() const { return m_names.size(); }
    const QStringList &names() const { return m_names; }

private:
    QStringList m_names;
};

// The frame bookkeeping of one screen build: which frames wait, which were
// loaded, and whether the frameset document itself is complete.
class FrameTracker
{
public:
    enum class FrameRequest
    {
        Ignored, // already queued, already loaded, or no such frame in a complete frameset
        Queued,  // loaded later by the main frame's timer
        Navigate // load it now
    };

    // The decision for a request to load theFrame. frameExists: the current
    // document has a frame of that name. A Navigate answer marks the frame done
    // and the screen as building.
    FrameRequest requestFrame(const QString &theFrame, bool frameExists);

    // A frameset is laid out: its frames are not there yet.
    void startLayout(const QString &framesetUrl);
    // A document finished loading; the frameset is complete when it was the frameset's.
    void documentComplete(const QString &url);
    // A frame that was to load now is not in the shown document after all: the
    // build stops, and the frame counts as not loaded.
    void frameNotFound(const QString &theFrame);

    FrameNameList todoFrames;
    FrameNameList doneFrames;
    QString urlofFrameset;
    bool framesetcomplete = false;
    bool bBuildingScreen = false;
};
