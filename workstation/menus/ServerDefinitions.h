#pragma once

#include <QList>
#include <QString>

#include <functional>

// What a GACEDATA output of the host asks for: applets to close and display
// commands to raise on the session, worked out without the session itself.
//
//   "GQUAWINDOWEND:ALL"   close the report window and the list applet
//   "GQUAWINDOWEND:POP"   close the report window with "POP"
//   ... "MENUFILE:" path  SETMENU with the file, or UPDATESTATUS "Menu not found:" + path
//   "CHANGE"              SETGUI with the session's TOOLBARNAME, TOOLBAR and BUTTONS
class ServerDefinitions
{
public:
    struct Step
    {
        enum class Kind
        {
            CloseApplet, // target = applet ProgID, data = the close data
            GuiCommand,  // target = display command
        };
        Kind kind;
        QString target;
        QString data;

        bool operator==(const Step &) const = default;
    };

    static inline const QString kReportWindow = QStringLiteral("QCGQUA.CORVAAPPLET");
    static inline const QString kListApplet = QStringLiteral("QCPLIST.CORVAAPPLET");

    // serverValue: the session's value of a name. menuDirs: where a menu file
    // the host names is looked for (the preferences' menu folder first); a
    // file outside them is not read.
    ServerDefinitions(std::function<QString(const QString &)> serverValue, QStringList menuDirs);

    QList<Step> ShowServerDefinitions(const QString &text) const;

    // The menu file the host named, inside one of the menu folders, or "".
    QString menuFile(const QString &named) const;

private:
    QList<Step> toolbarChange() const;

    std::function<QString(const QString &)> m_serverValue;
    QStringList m_menuDirs;
};
