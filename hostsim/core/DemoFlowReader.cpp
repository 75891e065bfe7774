/*
 * Turns a demo folder's flow.json into a DemoFlow, or into nullopt with a reason in *error.
 * readFolder loads the file and hands its bytes to read. read fills the flow section by section
 * and keeps DemoFlow's own defaults wherever a key is missing. It refuses report and tool paths
 * that would leave the demo folder, then runs checkTargets so that every screen and cue card the
 * flow names is one it defines. fail always returns false, so callers can return its result
 * directly.
 */
#include "DemoFlowReader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace hostsim {
namespace {

// Compared without case, so "@stop" and "@Stop" end the flow too.
const QLatin1StringView kStop("@STOP");

// A target is either a plain string (the next screen or the stop marker) or an object with next,
// status, applet, appletFile and cueCard; any other JSON value yields an empty next and no cue
// card.
DemoAction actionFrom(const QJsonValue &v)
{
    DemoAction a;
    QString next;
    if (v.isObject()) {
        next = v.toObject().value(QLatin1StringView("next")).toString();
        a.status = v.toObject().value(QLatin1StringView("status")).toString();
        a.applet = v.toObject().value(QLatin1StringView("applet")).toString();
        a.appletFile = v.toObject().value(QLatin1StringView("appletFile")).toString();
        a.cueCard = v.toObject().value(QLatin1StringView("cueCard")).toString();
    } else {
        next = v.toString();
    }
    // The stop marker sets stop and leaves next empty, and checkTargets skips the screen check for
    // stop targets.
    if (next.compare(kStop, Qt::CaseInsensitive) == 0)
        a.stop = true;
    else
        a.next = next;
    return a;
}

// Action codes are trimmed and upper-cased, so " pf3 " and "PF3" become one key; when two codes
// normalise alike, the one inserted later replaces the earlier.
QMap<QString, DemoAction> actionsFrom(const QJsonObject &o)
{
    QMap<QString, DemoAction> actions;
    for (auto it = o.begin(); it != o.end(); ++it)
        actions.insert(it.key().trimmed().toUpper(), actionFrom(it.value()));
    return actions;
}

// Field names keep their exact text; non-string values become empty strings.
QMap<QString, QString> textsFrom(const QJsonObject &o)
{
    QMap<QString, QString> texts;
    for (auto it = o.begin(); it != o.end(); ++it)
        texts.insert(it.key(), it.value().toString());
    return texts;
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Checks run in a fixed order: sign-on screen, screen after sign-on, global actions, then each
// screen in name order. The first failure is the one reported.
bool checkTargets(const DemoFlow &flow, QString *error)
{
    const auto known = [&](const QString &name) { return flow.screens.contains(name); };
    // A sign-on by request needs no sign-on screen, so its name may then be empty or unknown; the
    // screen after sign-on is required either way.
    if (!known(flow.signOnScreen) && !flow.signOnByRequest)
        return fail(error, QStringLiteral("sign-on screen \"%1\" is not defined").arg(flow.signOnScreen));
    if (!known(flow.afterSignOn))
        return fail(error,
                    QStringLiteral("screen after sign-on \"%1\" is not defined").arg(flow.afterSignOn));
    const auto checkActions = [&](const QMap<QString, DemoAction> &actions, const QString &where) {
        for (auto it = actions.begin(); it != actions.end(); ++it) {
            if (!it->cueCard.isEmpty() && !flow.cueCards.contains(it->cueCard))
                return fail(error, QStringLiteral("action %1 of %2 shows unknown cue card \"%3\"")
                                       .arg(it.key(), where, it->cueCard));
            // An action passes when it stops, names a defined screen, or has no next screen but
            // shows a cue card. Example: {"cueCard":"HELP"} passes if HELP is a card, while
            // {"next":"MENU2"} fails unless screen MENU2 exists.
            if (!it->stop && !known(it->next) && !(it->next.isEmpty() && !it->cueCard.isEmpty()))
                return fail(error, QStringLiteral("action %1 of %2 leads to unknown screen \"%3\"")
                                       .arg(it.key(), where, it->next));
        }
        return true;
    };
    if (!checkActions(flow.globalActions, QStringLiteral("globalActions")))
        return false;
    for (const DemoScreen &s : flow.screens) {
        if (s.file.isEmpty())
            return fail(error, QStringLiteral("screen %1 has no file").arg(s.name));
        if (!checkActions(s.actions, s.name))
            return false;
        if (!s.cueCard.isEmpty() && !flow.cueCards.contains(s.cueCard))
            return fail(error,
                        QStringLiteral("screen %1 shows unknown cue card \"%2\"").arg(s.name, s.cueCard));
    }
    return true;
}

} // namespace

std::optional<DemoFlow> DemoFlowReader::readFolder(const QString &folder, QString *error)
{
    // The file is always flow.json inside folder; an open failure reports the path and the
    // system's reason.
    QFile file(QDir(folder).filePath(QStringLiteral("flow.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
        return std::nullopt;
    }
    return read(file.readAll(), folder, error);
}

std::optional<DemoFlow> DemoFlowReader::read(const QByteArray &json, const QString &folder, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A top-level array or scalar is refused along with malformed JSON, since only an object can
    // hold the sections.
    if (!doc.isObject()) {
        fail(error, QStringLiteral("flow.json: %1").arg(parseError.errorString()));
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    DemoFlow flow;
    flow.folder = folder;
    const QJsonObject app = root.value(QLatin1StringView("application")).toObject();
    flow.applicationName = app.value(QLatin1StringView("name")).toString();
    // toString(default) keeps the DemoFlow default when the key is absent or not a string.
    flow.major = app.value(QLatin1StringView("major")).toString(flow.major);
    flow.minor = app.value(QLatin1StringView("minor")).toString(flow.minor);
    const QJsonObject signOn = root.value(QLatin1StringView("signOn")).toObject();
    flow.signOnScreen = signOn.value(QLatin1StringView("screen")).toString();
    // Any mode other than exactly "request", a missing one included, means sign-on by screen.
    flow.signOnByRequest = signOn.value(QLatin1StringView("mode")).toString() == QLatin1StringView("request");
    flow.afterSignOn = signOn.value(QLatin1StringView("next")).toString();
    flow.signOnFailedStatus =
        signOn.value(QLatin1StringView("failedStatus"))
            .toString(QStringLiteral("Sign-on failed: unknown user id or wrong password."));
    flow.unknownActionStatus = root.value(QLatin1StringView("unknownActionStatus"))
                                   .toString(QStringLiteral("Action %1 is not available here."));
    flow.globalActions = actionsFrom(root.value(QLatin1StringView("globalActions")).toObject());
    const QJsonObject reports = root.value(QLatin1StringView("reports")).toObject();
    flow.reports.folder = reports.value(QLatin1StringView("folder")).toString(flow.reports.folder);
    flow.reports.rowsPerChunk =
        reports.value(QLatin1StringView("rowsPerChunk")).toInt(flow.reports.rowsPerChunk);
    // The default command list is replaced only when "commands" is present, so an empty array
    // leaves no report commands at all; entries are trimmed and upper-cased.
    if (reports.contains(QLatin1StringView("commands"))) {
        flow.reports.commands.clear();
        for (const QJsonValue &v : reports.value(QLatin1StringView("commands")).toArray())
            flow.reports.commands.append(v.toString().trimmed().toUpper());
    }
    // The reports folder must stay inside the demo folder, so absolute paths and any ".." segment
    // between slashes are refused. For example, "reports/../x" fails while "reports/x" passes. A
    // rowsPerChunk of 0 or below is refused too.
    if (flow.reports.rowsPerChunk < 1 || QDir::isAbsolutePath(flow.reports.folder) ||
        flow.reports.folder.split(u'/').contains(QLatin1StringView(".."))) {
        fail(error, QStringLiteral("reports: rowsPerChunk must be positive, folder inside the demo folder"));
        return std::nullopt;
    }
    if (root.contains(QLatin1StringView("tools"))) {
        const QJsonObject t = root.value(QLatin1StringView("tools")).toObject();
        DemoTools tools{t.value(QLatin1StringView("menuFile")).toString(),
                        t.value(QLatin1StringView("toolbarName")).toString(),
                        t.value(QLatin1StringView("toolbar")).toString(),
                        t.value(QLatin1StringView("buttonFile")).toString()};
        // Only the two file names are checked: an empty name passes, while "a/b", "a\b" or ".menu"
        // fail.
        for (const QString &f : {tools.menuFile, tools.buttonFile}) {
            if (f.contains(u'/') || f.contains(u'\\') || f.startsWith(u'.')) {
                fail(error, QStringLiteral("tools: files are plain names in the demo folder"));
                return std::nullopt;
            }
        }
        flow.tools = tools;
    }
    const QJsonObject cards = root.value(QLatin1StringView("cueCards")).toObject();
    // Card names keep their case and are matched exactly by cueCard references; field names are
    // trimmed and upper-cased, so " text " becomes TEXT.
    for (auto it = cards.begin(); it != cards.end(); ++it) {
        QMap<QString, QString> fields;
        const QJsonObject o = it.value().toObject();
        for (auto f = o.begin(); f != o.end(); ++f)
            fields.insert(f.key().trimmed().toUpper(), f.value().toString());
        flow.cueCards.insert(it.key(), fields);
    }
    const QJsonObject screens = root.value(QLatin1StringView("screens")).toObject();
    // Screens are keyed by their exact JSON name, which targets must match case-sensitively,
    // unlike action codes.
    for (auto it = screens.begin(); it != screens.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        DemoScreen s;
        s.name = it.key();
        s.file = o.value(QLatin1StringView("file")).toString();
        s.status = o.value(QLatin1StringView("status")).toString();
        s.fill = textsFrom(o.value(QLatin1StringView("fill")).toObject());
        s.actions = actionsFrom(o.value(QLatin1StringView("actions")).toObject());
        s.cueCard = o.value(QLatin1StringView("cueCard")).toString();
        if (o.contains(QLatin1StringView("frameset"))) {
            const QJsonObject f = o.value(QLatin1StringView("frameset")).toObject();
            s.frameset = DemoFrameset{f.value(QLatin1StringView("name")).toString(),
                                      f.value(QLatin1StringView("file")).toString(),
                                      textsFrom(f.value(QLatin1StringView("frames")).toObject())};
        }
        flow.screens.insert(s.name, s);
    }
    // Validation runs on the complete flow, so targets may refer to screens defined later in the
    // file.
    if (!checkTargets(flow, error))
        return std::nullopt;
    return flow;
}

} // namespace hostsim
