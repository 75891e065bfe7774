#pragma once

#include "HostAction.h"

#include <QJsonArray>
#include <optional>

namespace hostsim {

// Actions as tests write them on the control port: a JSON array of objects,
// each with one of these members:
//   {"record": "|OBJECTTYPE|...|"}                 record text as it is
//   {"record": {"kind":k, "object":o, "data":d}}   built with "$SESSIONID"
//   {"status": text}                               a "ZFHSTATUS" record
//   {"file": name, "content": text}                or "contentBase64"
//   {"value": name, "to": text}
//   {"screen": name}                               a demo screen
//   {"signOnRequest": true}  {"windowEnd": 1|2}  {"ruleRecord": text}
//   {"error": code, "text": text}
//   {"raw": hex}  {"badLength": true}  {"garbage": count}  {"close": true}
// A record or status action may add "task": id, the external task the record
// is for (the RECORD's second field). In a rule's actions "$TASK" (there and
// in texts) becomes the service of the command that matched: the external
// task's id for its commands, the session id for the session's own.
std::optional<HostActions> actionsFromJson(const QJsonArray &array, QString *error);

} // namespace hostsim
