/*
 * Turns the JSON action objects from the control port into HostAction values. actionsFromJson
 * walks the array in order and hands each object to actionFromJson. That function picks the first
 * recognised member by a fixed priority and builds the matching action. The result is then tagged
 * with the object's "task" through forTask. The first unrecognised object aborts the whole array,
 * so a caller gets every action or none.
 */
#include "ActionJson.h"

#include <QJsonObject>
#include <QRandomGenerator>

namespace hostsim {
namespace {

// The checks run in a fixed order and the first member found wins, so an object holding both
// "record" and "status" becomes a record action. Only the chosen branch reads the object's other
// members.
std::optional<HostAction> actionFromJson(const QJsonObject &o, QString *error)
{
    if (o.contains(QLatin1StringView("record"))) {
        // A string is sent as written. Any other value is read as an object, so a number or an
        // array yields a record whose kind, object and data are all empty.
        const QJsonValue v = o.value(QLatin1StringView("record"));
        if (v.isString())
            return HostAction::recordText(v.toString());
        const QJsonObject r = v.toObject();
        return HostAction::record(r.value(QLatin1StringView("kind")).toString(),
                                  r.value(QLatin1StringView("object")).toString(),
                                  r.value(QLatin1StringView("data")).toString());
    }
    if (o.contains(QLatin1StringView("status")))
        return HostAction::status(o.value(QLatin1StringView("status")).toString());
    if (o.contains(QLatin1StringView("file"))) {
        // "content" is the text default. When "contentBase64" is also present it replaces that
        // text, even if decoding gives no bytes.
        QByteArray content = o.value(QLatin1StringView("content")).toString().toUtf8();
        if (o.contains(QLatin1StringView("contentBase64")))
            content =
                QByteArray::fromBase64(o.value(QLatin1StringView("contentBase64")).toString().toLatin1());
        return HostAction::file(o.value(QLatin1StringView("file")).toString(), content);
    }
    if (o.contains(QLatin1StringView("value")))
        return HostAction::value(o.value(QLatin1StringView("value")).toString(),
                                 o.value(QLatin1StringView("to")).toString());
    if (o.contains(QLatin1StringView("screen")))
        return HostAction::demoScreen(o.value(QLatin1StringView("screen")).toString());
    if (o.contains(QLatin1StringView("signOnRequest")))
        return HostAction::signOnRequest();
    if (o.contains(QLatin1StringView("windowEnd")))
        return HostAction::windowEnd(o.value(QLatin1StringView("windowEnd")).toInt());
    if (o.contains(QLatin1StringView("ruleRecord")))
        return HostAction::ruleRecord(o.value(QLatin1StringView("ruleRecord")).toString().toUtf8());
    if (o.contains(QLatin1StringView("error")))
        return HostAction::error(o.value(QLatin1StringView("error")).toInt(),
                                 o.value(QLatin1StringView("text")).toString());
    if (o.contains(QLatin1StringView("raw")))
        return HostAction::rawBytes(
            QByteArray::fromHex(o.value(QLatin1StringView("raw")).toString().toLatin1()));
    if (o.contains(QLatin1StringView("badLength")))
        return HostAction::badLengthFrame();
    if (o.contains(QLatin1StringView("garbage"))) {
        // The count is clamped: a missing or zero "garbage" still gives 1 byte, and
        // {"garbage":100000} gives 65536.
        const int count = qBound(1, o.value(QLatin1StringView("garbage")).toInt(), 65536);
        QByteArray bytes(count, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        return HostAction::rawBytes(bytes);
    }
    if (o.contains(QLatin1StringView("close")))
        return HostAction::close();
    // error may be null; the caller then learns only that the optional is empty.
    if (error)
        *error = QStringLiteral("unknown action");
    return std::nullopt;
}

} // namespace

std::optional<HostActions> actionsFromJson(const QJsonArray &array, QString *error)
{
    HostActions actions;
    for (const QJsonValue &v : array) {
        // An element that is not an object becomes an empty QJsonObject. It matches no member, so
        // the whole array fails with "unknown action" and every action built so far is dropped.
        const QJsonObject o = v.toObject();
        std::optional<HostAction> action = actionFromJson(o, error);
        if (!action)
            return std::nullopt;
        // An object without "task" passes an empty string to forTask.
        actions.append(forTask(*action, o.value(QLatin1StringView("task")).toString()));
    }
    return actions;
}

} // namespace hostsim
