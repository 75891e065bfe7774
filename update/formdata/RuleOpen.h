#pragma once

#include <QString>

namespace qc {

// The command that asks the host to open a rule for editing, sent by the
// caller as a GEXT command. Rule types "EDITTAG", "GQUERY", "IPRIGEN",
// "HL7MSG" (upper-cased and trimmed); actions "ADD"/"NEW" and "UPDATE"/"OPEN"/
// "REVIEW" and their prefixes (upper-cased, not trimmed). Returns 1 with the
// command built, 0 for another rule type, -1 for another action.
int RuleOpenCommand(const QString &ruleType, const QString &action, const QString &parameter1,
                    const QString &parameter2, QString &command);

} // namespace qc
