#pragma once

#include <QString>

// The numbered cue card files of the work directory: each showing writes
// "cue" + counter + ".htm" (the counter is program-wide, from 0, never reused)
// and hands it to the deferred deletion first, so the newest 30 of these and
// the frameset files stay while the browser may still read them.
namespace CueCardFile {

// The file's three lines around the card's HTML body text.
QString content(const QString &text);
// Writes the card's file into workDir; the path, or "" when it could not be written.
QString WriteCueCardFile(const QString &workDir, const QString &text);

} // namespace CueCardFile
