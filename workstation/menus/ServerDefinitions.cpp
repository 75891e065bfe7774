/*
 * Translates a host text into a list of Steps (applet closes and display commands) without
 * touching the session. The two window-end texts give closes. A MENUFILE: text gives SETMENU or a
 * status line, after menuFile has looked the file up in the menu folders. CHANGE builds SETGUI
 * from three server values read through the serverValue callback given at construction.
 */
#include "ServerDefinitions.h"

#include "MenusLog.h"
#include "files/OwnFilePolicy.h"

#include <QDir>
#include <QFileInfo>

namespace {

using Step = ServerDefinitions::Step;

Step closeApplet(const QString &applet, const QString &data)
{
    return {Step::Kind::CloseApplet, applet, data};
}

Step gui(const QString &command, const QString &data)
{
    return {Step::Kind::GuiCommand, command, data};
}

// The file in dir, ignoring case when the exact name is not there.
QString findIn(const QString &dir, const QString &name)
{
    const QDir d(dir);
    if (QFileInfo(d.filePath(name)).isFile())
        return d.filePath(name);
    // The exact name wins; otherwise the first listed file equal to it when case is ignored is
    // taken, in entryList's order.
    const QStringList names = d.entryList(QDir::Files);
    for (const QString &n : names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return d.filePath(n);
    }
    return QString();
}

} // namespace

ServerDefinitions::ServerDefinitions(std::function<QString(const QString &)> serverValue,
                                     QStringList menuDirs)
    : m_serverValue(std::move(serverValue)), m_menuDirs(std::move(menuDirs))
{
    m_menuDirs.removeAll(QString());
}

QList<ServerDefinitions::Step> ServerDefinitions::ShowServerDefinitions(const QString &text) const
{
    if (text == QLatin1String("GQUAWINDOWEND:ALL"))
        return {closeApplet(kReportWindow, QString()), closeApplet(kListApplet, QString())};
    if (text == QLatin1String("GQUAWINDOWEND:POP"))
        return {closeApplet(kReportWindow, QStringLiteral("POP"))};
    QList<Step> steps;
    // MENUFILE: may sit anywhere in the text; everything after its nine characters, trimmed, is
    // the name, and a name that trims to nothing adds no step.
    const qsizetype at = text.indexOf(QLatin1String("MENUFILE:"));
    if (at >= 0) {
        const QString named = text.mid(at + 9).trimmed();
        if (!named.isEmpty()) {
            const QString file = menuFile(named);
            if (!file.isEmpty())
                steps.append(gui(QStringLiteral("SETMENU"), file));
            else
                steps.append(gui(QStringLiteral("UPDATESTATUS"), QStringLiteral("Menu not found:") + named));
        }
    }
    // Only a text that is exactly CHANGE rebuilds the toolbar.
    if (text == QLatin1String("CHANGE"))
        steps.append(toolbarChange());
    return steps;
}

QString ServerDefinitions::menuFile(const QString &named) const
{
    const OwnFilePolicy inside(m_menuDirs);
    if (QDir::isAbsolutePath(named)) {
        // A full path is read only when it lies in a menu folder.
        const QString file = QFileInfo(named).isFile() ? inside.resolve(named) : QString();
        if (file.isEmpty())
            qCWarning(lcMenus) << "menu file refused or missing:" << named;
        return file;
    }
    // A relative name must be a bare file name. It is then searched folder by folder in the given
    // order, and the first match that the policy also accepts wins.
    if (named.contains(u'/') || named.contains(u'\\') || named.startsWith(u'.')) {
        qCWarning(lcMenus) << "menu file refused, not a plain file name:" << named;
        return QString();
    }
    for (const QString &dir : m_menuDirs) {
        const QString file = findIn(dir, named);
        if (!file.isEmpty() && !inside.resolve(file).isEmpty())
            return file;
    }
    return QString();
}

QList<ServerDefinitions::Step> ServerDefinitions::toolbarChange() const
{
    const QString name = m_serverValue(QStringLiteral("TOOLBARNAME"));
    QString toolbar = m_serverValue(QStringLiteral("TOOLBAR"));
    const QString buttons = m_serverValue(QStringLiteral("BUTTONS"));
    QList<Step> steps;
    static const QString kWindowEnd = QStringLiteral("^TOOLBUT^GQUAWINDOWENDALL^^||||");
    // When the name begins with TOOLB and the toolbar holds the window-end marker, the toolbar is
    // cut and both applets are closed before SETGUI.
    const qsizetype end = toolbar.indexOf(kWindowEnd);
    if (name.startsWith(QLatin1String("TOOLB")) && end >= 0) {
        // truncate(end - 1) drops the marker and the character before it; a marker at position 0
        // or 1 leaves an empty toolbar.
        toolbar.truncate(qMax<qsizetype>(0, end - 1));
        steps.append(closeApplet(kReportWindow, QString()));
        steps.append(closeApplet(kListApplet, QString()));
    }
    const QChar d(0x7f);
    // A blank TOOLBARNAME sends SETGUI with empty data; otherwise the data is name, toolbar and
    // buttons, each led by the separator d, with one more d at the end.
    steps.append(gui(QStringLiteral("SETGUI"), name.trimmed().isEmpty()
                                                   ? QString()
                                                   : QString(d + name + d + toolbar + d + buttons + d)));
    return steps;
}
