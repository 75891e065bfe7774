#pragma once

#include <QString>

// Whether another copy of this program runs: another process of this user
// whose executable is the same file as ours. Processes of other users cannot
// be inspected, and their work directories are not ours to remove anyway.
namespace InstanceDetector {

bool anotherInstanceRuns(const QString &executable);

} // namespace InstanceDetector
