#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace qc {

// The texts the update control sends to the host, and the small rules around
// them. S, the separator of every request and list the control builds, is
// character 127.
namespace UpdateRequests {

inline constexpr QChar kSeparator = QChar(0x7f);

using Pairs = QList<QPair<QString, QString>>;

// The modes whose answer is a rule record: the rule request's action and key
// field, and whether the update list goes with it; nullopt for other modes.
struct RuleShape
{
    QString action;
    QString keyField;
    bool carriesUpdate = false;
};
std::optional<RuleShape> ruleShape(const QString &mode);

// S "f990" S "GMET" S "f991" S S "f992" S "@INPUT" S "f993" S F S "@GMETPRM1" S
// "RULE;" action ";" type ";" key [update data] S
QString ruleRequest(const RuleShape &shape, const QString &fileType, const QString &key,
                    const QString &updateData);
// The host's own editor for activities and methods; nullopt for other types.
std::optional<QString> openInEditorRequest(const QString &fileType, const QString &key);
// method: "CBGET" or "CBDELSAVEDPAGE".
QString clipPageRequest(const QString &method, const QString &pageKey);
// updateList's first character leads the pairs.
QString clipSaveRequest(const QString &pageKey, const QString &updateList);
QString outlineEditorRequest(const QString &fileType, const QString &menuKey, const QString &editKey);

// An update list's items in pairs, UDD then value; a last UDD without a value
// gets "".
Pairs updatePairs(const QString &updateList);
// The record cache's label: type "|" key, blanks removed; a GDOORULE key
// loses a trailing "/".
QString cacheLabel(const QString &fileType, const QString &key);

} // namespace UpdateRequests
} // namespace qc
