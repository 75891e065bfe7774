#pragma once

#include <QString>

namespace qcws {

// The copy of the connection file the setup dialog keeps while it is open:
// Cancel puts it back, OK throws it away. Putting it back replaces the file in
// one step, under the same lock file the initialisation-file routines use.
class ConnectionBackup
{
public:
    ConnectionBackup(QString connectionFile, QString backupFile);

    // Copies a connection file that is not read-only (its name compared without
    // regard to case); false (and no backup) otherwise.
    bool make();
    // Puts the backup back over the connection file and deletes it.
    bool restore();
    void discard();
    bool exists() const;

private:
    QString m_file;
    QString m_backup;
};

} // namespace qcws
