/*
 * Maps a rule type to its host object and an action word to NEW or OPEN, then splices both, with
 * the two parameters, into a fixed pipe-delimited command; command is written only when 1 is
 * returned.
 */
#include "formdata/RuleOpen.h"

#include <QStringList>

namespace qc {

int RuleOpenCommand(const QString &ruleType, const QString &action, const QString &parameter1,
                    const QString &parameter2, QString &command)
{
    static const struct
    {
        const char *type, *object;
    } objects[] = {
        {"EDITTAG", "@RULE.@EDIT"},
        {"GQUERY", "@RULE.@GQUERY"},
        {"IPRIGEN", "@RULE.@IPRIGEN"},
        {"HL7MSG", "@RULE.@HL7MSG"},
    };
    // contains() matches whole words only, so "ADDS" or "NEWER" return -1.
    static const QStringList newActions = {"ADD", "A", "AD", "NEW", "N", "NE"};
    static const QStringList openActions = {"UPDATE", "U",   "UP",   "UPD",  "UPDA",   "UPDAT",
                                            "OPEN",   "O",   "OP",   "OPE",  "REVIEW", "R",
                                            "RE",     "REV", "REVI", "REVIE"};
    const QString type = ruleType.toUpper().trimmed();
    QString object;
    for (const auto &o : objects) {
        if (type == QLatin1String(o.type))
            object = QLatin1String(o.object);
    }
    if (object.isEmpty())
        return 0;
    // Unlike the type, the action is not trimmed, so "ADD " returns -1.
    const QString verb = action.toUpper();
    QString method;
    if (newActions.contains(verb))
        method = QStringLiteral("NEW");
    else if (openActions.contains(verb))
        method = QStringLiteral("OPEN");
    else
        return -1;
    // E.g. "gquery ", "n", "X", "Y" gives
    // …|@YMET-OBJECT|@RULE.@GQUERY|@YMET-METHOD|NEW|@OBJECT-PRM1|X|@OBJECT-PRM2|Y|@YMET-RESP-SUCCESS||@YMET-RESP-ERROR|||.
    command = QStringLiteral("|f990|YMET|f991||f992||f993||f994||f995||@YMET-OBJECT|") + object +
              QStringLiteral("|@YMET-METHOD|") + method + QStringLiteral("|@OBJECT-PRM1|") + parameter1 +
              QStringLiteral("|@OBJECT-PRM2|") + parameter2 + QStringLiteral("|@YMET-RESP-SUCCESS|") +
              QStringLiteral("|@YMET-RESP-ERROR") + QStringLiteral("|||");
    return 1;
}

} // namespace qc
