/*
 * Tracks frame loading during a screen build. requestFrame queues a frame while a build runs or
 * while the frame is not there yet, and answers Navigate for one frame at a time. startLayout and
 * documentComplete bracket the build and record whether the frameset document has finished, and
 * frameNotFound undoes a Navigate answer.
 */
#include "FrameTracker.h"

bool FrameNameList::contains(const QString &name) const
{
    return m_names.contains(name, Qt::CaseInsensitive);
}

bool FrameNameList::add(const QString &name)
{
    if (contains(name))
        return false;
    m_names.append(name);
    return true;
}

bool FrameNameList::remove(const QString &name)
{
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            m_names.removeAt(i);
            return true;
        }
    }
    return false;
}

QString FrameNameList::takeFirst()
{
    return m_names.isEmpty() ? QString() : m_names.takeFirst();
}

FrameTracker::FrameRequest FrameTracker::requestFrame(const QString &theFrame, bool frameExists)
{
    // A queued name is never queued twice, even while a build runs.
    if (todoFrames.contains(theFrame))
        return FrameRequest::Ignored;
    if (bBuildingScreen) {
        todoFrames.add(theFrame);
        return FrameRequest::Queued;
    }
    if (doneFrames.contains(theFrame))
        return FrameRequest::Ignored;
    // Once the frameset has finished, a frame that is still missing will not appear, so the
    // request is dropped instead of queued.
    if (!frameExists) {
        if (framesetcomplete)
            return FrameRequest::Ignored;
        todoFrames.add(theFrame);
        return FrameRequest::Queued;
    }
    bBuildingScreen = true;
    doneFrames.add(theFrame);
    return FrameRequest::Navigate;
}

void FrameTracker::startLayout(const QString &framesetUrl)
{
    bBuildingScreen = true;
    urlofFrameset = framesetUrl;
    framesetcomplete = false;
}

void FrameTracker::documentComplete(const QString &url)
{
    bBuildingScreen = false;
    // This is a substring test: any finished URL that contains the frameset URL marks the frameset
    // complete.
    if (url.contains(urlofFrameset, Qt::CaseInsensitive))
        framesetcomplete = true;
}

void FrameTracker::frameNotFound(const QString &theFrame)
{
    bBuildingScreen = false;
    // Taking the frame out of doneFrames lets a later request for it get Navigate again.
    doneFrames.remove(theFrame);
}
