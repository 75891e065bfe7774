#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <memory>

// The field separator of host command texts, submit strings and menu records.
inline constexpr char16_t kFieldSeparator = 0x0081;

// The program-wide state: one instance for the whole process, shared by
// start-up, the session manager and command processing.
struct AppState
{
    QString ProgramDir; // ends in "/"
    bool Embedded = false;
    bool DesignMode = false;
    qint16 NextOfflineTaskId = 30000;
    bool FirstChooseSession = true;
    QString WorkDir;
    QString HostName;
    QString HostAddress;
    bool NoCommandAccess = true;
    QString CaptionText = QStringLiteral("QuorCORVA");

    QString GridTable;

    // The SessionName the main window shows (its explorer panel and update
    // control were given it); empty once a disconnect reset the main window.
    QString shownSessionName;

    QString notConnectedCaption() const { return CaptionText + QStringLiteral(" - (not connected)"); }
};
