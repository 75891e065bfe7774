#pragma once

#include "ConnectionBackup.h"
#include "ConnectionEditor.h"
#include "ConnectionFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qcws {

// What the setup dialog shows for one connection ID.
struct ConnectionFields
{
    QString description;
    QString node;
    QString port;
    QString weight;
    bool encryption = false;
    QString stopAction;
    bool mobile = false;
    QString mobileDll;

    bool operator==(const ConnectionFields &) const = default;
};

// The fields of the setup dialog that are written when they lose focus.
enum class ConnectionField
{
    Description,
    Node,
    Port,
    Weight,
    StopAction,
    MobileDll,
};

// Which controls of the setup dialog take input, from what it shows.
struct SetupView
{
    bool loadFailed = false;
    bool idShown = false;
    bool mobileTicked = false;
    bool poolShown = false;
    bool idSelected = false;     // in the connection list
    bool memberSelected = false; // in the pool's list
};

struct SetupEnabling
{
    bool newId = true;
    bool deleteId = false;
    bool arrows = false;
    bool idFields = false;
    bool mobileLibrary = false; // the library field and its Browse
    bool poolCreation = true;
    bool poolFields = false;
    bool include = false;
    bool takeOut = false;
    bool ok = true;
    bool cancelIsDefault = false;

    bool operator==(const SetupEnabling &) const = default;
};

// The connection setup dialog without its window: the connection file edited
// entry by entry through ConnectionEditor, the list order kept in memory until
// OK, the backup that Cancel puts back. Another program changing the file while
// the dialog is open is noticed: the list is read again, and Cancel then keeps
// the file rather than undo that program's changes with it.
class ConnectionSetup
{
public:
    static constexpr int kMaxNameLength = 64;
    static constexpr int kMaxWeightDigits = 5;

    // programDir ends in "/": the backup and the default trace file live there.
    ConnectionSetup(ConnectionFile &file, QString programDir);

    static SetupEnabling enabling(const SetupView &view);
    // The library's file name: the part after the last slash or backslash.
    static QString libraryName(const QString &path);

    // Creates a missing file with its defaults, makes the backup, reads the
    // list. A file with two IDs or pools of one name gives the invalid-file
    // message and loadFailed().
    Outcome open();
    bool loadFailed() const { return m_loadFailed; }
    bool readOnly() const { return m_readOnly; }
    const QString &filePath() const { return m_file.path(); }

    const QStringList &ids() const { return m_ids; }
    bool orderChanged() const { return m_orderChanged; }
    // Each ID with the position OK writes it at, one a line ("1  A"), for checking a reorder.
    QStringList orderPositions() const;
    ConnectionFields fields(const QString &id) const;

    Outcome createId(const QString &answer);
    Outcome renameId(const QString &oldId, const QString &newName);
    Outcome deleteId(const QString &id);
    // Moves the ID at row one place, wrapping at the ends; its new row.
    int moveUp(int row);
    int moveDown(int row);

    Outcome setField(const QString &id, ConnectionField field, const QString &value);
    Outcome setEncryption(const QString &id, bool on);

    const PoolCollection &pools() const { return m_file.Pools(); }
    Outcome addPool(const QString &answer);
    Outcome removePool(const QString &name);
    Outcome renamePool(const QString &oldName, const QString &newName);
    Outcome setPoolDescription(const QString &name, const QString &description);
    // Adds the ID to the pool unless it is there already.
    Outcome includeInPool(const QString &pool, const QString &id);
    // The same for the IDs dragged onto the pool, in one write.
    Outcome includeInPool(const QString &pool, const QStringList &ids);
    Outcome takeOutOfPool(const QString &pool, int member);

    // OK: drops the backup; writes missing defaults and the new order.
    Outcome accept();
    // Cancel: puts the backup back unless another program changed the file since.
    Outcome cancel();

    // True once when another program changed the file since the last look;
    // the list has been read again then.
    bool takeChangedElsewhere();

private:
    QByteArray fileBytes() const;
    // Reads the list again when the file is not as this dialog left it.
    void syncWithFile();
    // After a change: remembers the file as it is now, and says a failed write once.
    Outcome finish(Outcome outcome);
    Outcome writeValue(const QString &id, const QString &key, const QString &value);
    Outcome setPoolIds(const QString &pool, const QStringList &ids);
    void readList();

    ConnectionFile &m_file;
    ConnectionEditor m_editor;
    ConnectionBackup m_backup;
    QString m_programDir;
    QString m_backupPath;
    QStringList m_ids;
    QByteArray m_original; // the file as the dialog found it
    QByteArray m_known;    // the file as this dialog last saw or left it
    bool m_madeChanges = false;
    bool m_orderChanged = false;
    bool m_readOnly = false;
    bool m_loadFailed = false;
    bool m_changedElsewhere = false;
    bool m_everChangedElsewhere = false;
    bool m_toldWriteFailure = false;
};

} // namespace qcws
