#pragma once

#include <QString>

namespace qc {

// The rule name the host writes into a screen file as a comment line holding
// "QUORUDIT GMENU", "GMENU:" and "modified": the trimmed text between the end
// of "GMENU:" and the following "modified" of the first line that gives a
// non-empty name. "" when there is none or the file cannot be read.
QString ScreenRuleName(const QString &path);

} // namespace qc
