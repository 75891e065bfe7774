/*
 * Runs the connection setup dialog's logic on ConnectionFile and ConnectionEditor without a
 * window. open() records the file's bytes as m_original and m_known and makes the backup. Each
 * edit first calls syncWithFile(), which compares the bytes with m_known to notice outside
 * changes, then passes the editor's Outcome through finish(), which stores the new bytes. The ID
 * order lives only in m_ids until accept() writes it. cancel() puts the backup back when only this
 * dialog changed the file.
 */
#include "ConnectionSetup.h"

#include "PoolList.h"
#include "PortText.h"
#include "SetupMessages.h"
#include "ini/Profile.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <utility>

namespace qcws {

namespace M = ConnectionMessages;
namespace S = SetupMessages;

namespace {

const QString kEncryptionModule = QStringLiteral("SHELLVPP.DLL");

// Gives empty bytes when the file cannot be opened, so a missing file and an empty one look alike
// to the byte comparisons.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool isAsciiDigits(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A value the file keeps as typed: it fits the 199 characters a read returns
// and has no character that would end or break its line.
std::optional<Outcome> checkValue(const QString &value)
{
    if (value.size() >= zek::kItemBufferChars)
        return Outcome::refused(S::kValueTooLong);
    if (std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() < 0x20 || c == u'\x7f'; }))
        return Outcome::refused(S::kValueHasControls);
    return std::nullopt;
}

// Description has no partner key: setField sends it to setDescription before keyOf is reached, so
// the empty key is never written.
QString keyOf(ConnectionField field)
{
    switch (field) {
    case ConnectionField::Node:
        return QStringLiteral("Node");
    case ConnectionField::Port:
        return QStringLiteral("Port");
    case ConnectionField::Weight:
        return QStringLiteral("Weight");
    case ConnectionField::StopAction:
        return QStringLiteral("GDOO_ON_STOP");
    case ConnectionField::MobileDll:
        return QStringLiteral("MobileDll");
    case ConnectionField::Description:
        break;
    }
    return QString();
}

QString shownValue(const ConnectionFields &f, ConnectionField field)
{
    switch (field) {
    case ConnectionField::Description:
        return f.description;
    case ConnectionField::Node:
        return f.node;
    case ConnectionField::Port:
        return f.port;
    case ConnectionField::Weight:
        return f.weight;
    case ConnectionField::StopAction:
        return f.stopAction;
    case ConnectionField::MobileDll:
        return f.mobileDll;
    }
    return QString();
}

} // namespace

// m_backup uses the programDir parameter before m_programDir moves it out, and m_backupPath reads
// m_programDir, which is declared earlier; reordering the members would break both.
ConnectionSetup::ConnectionSetup(ConnectionFile &file, QString programDir)
    : m_file(file), m_editor(file), m_backup(file.path(), programDir + QStringLiteral("Conbckup.ini")),
      m_programDir(std::move(programDir)), m_backupPath(m_programDir + QStringLiteral("Conbckup.ini"))
{
}

SetupEnabling ConnectionSetup::enabling(const SetupView &view)
{
    // A failed load leaves only Cancel, as the default button. Otherwise, for example, an ID shown
    // with Mobile unticked enables the ID fields but not the library field.
    SetupEnabling e;
    if (view.loadFailed) {
        e.newId = false;
        e.poolCreation = false;
        e.ok = false;
        e.cancelIsDefault = true;
        return e;
    }
    e.deleteId = view.idShown;
    e.arrows = view.idShown;
    e.idFields = view.idShown;
    e.mobileLibrary = view.idShown && view.mobileTicked;
    e.poolFields = view.poolShown;
    e.include = view.poolShown && view.idSelected;
    e.takeOut = view.poolShown && view.memberSelected;
    return e;
}

QString ConnectionSetup::libraryName(const QString &path)
{
    // lastIndexOf gives -1 when there is no slash, so "m.dll" stays whole, and "C:\x/y\m.dll"
    // gives "m.dll".
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QByteArray ConnectionSetup::fileBytes() const
{
    return readAll(zek::Profile::resolve(m_file.path()));
}

Outcome ConnectionSetup::open()
{
    // Defaults are written before anything is read, so the read-only test, m_original and the
    // backup all see the created file, and Cancel keeps it.
    Outcome created = Outcome::nothing();
    if (!m_file.exists())
        created = m_editor.writeMissingDefaults(m_programDir + QStringLiteral("corva.log"));
    m_readOnly = m_file.isReadOnly();
    m_original = m_known = fileBytes();
    // Returns before pools load or a backup is made, so accept() and cancel() then leave the file
    // alone.
    if (m_file.hasDuplicateNames()) {
        m_loadFailed = true;
        return Outcome::refused(M::kFileInvalid, M::kFileInvalidTitle, MessageIcon::Error);
    }
    m_file.LoadPools();
    readList();
    // No backup is made without write access, so cancel() then neither discards nor restores one.
    if (!m_readOnly)
        m_backup.make();
    return finish(created);
}

void ConnectionSetup::readList()
{
    QStringList fromFile;
    for (const ConnectionEntry &e : m_file.connectionList())
        fromFile.append(e.id);
    if (!m_orderChanged) {
        m_ids = fromFile;
        return;
    }
    // The order the operator made stays for the IDs that are still there.
    QStringList ids;
    for (const QString &id : std::as_const(m_ids)) {
        if (fromFile.contains(id, Qt::CaseInsensitive))
            ids.append(id);
    }
    // Example: m_ids B, A, C and the file A, B, D give B, A, D. C is gone, and D, new in the file,
    // goes to the end.
    for (const QString &id : std::as_const(fromFile)) {
        if (!ids.contains(id, Qt::CaseInsensitive))
            ids.append(id);
    }
    m_ids = ids;
}

void ConnectionSetup::syncWithFile()
{
    const QByteArray now = fileBytes();
    if (now == m_known)
        return;
    m_known = now;
    m_changedElsewhere = m_everChangedElsewhere = true;
    m_file.LoadPools();
    readList();
}

bool ConnectionSetup::takeChangedElsewhere()
{
    syncWithFile();
    return std::exchange(m_changedElsewhere, false);
}

Outcome ConnectionSetup::finish(Outcome outcome)
{
    // Storing the bytes after every write keeps this dialog's own changes from looking like
    // another program's at the next syncWithFile().
    m_known = fileBytes();
    if (outcome.done())
        m_madeChanges = true;
    // Only the first silent failure gets the write-failed message. Later ones return Failed with
    // no text, and refusals pass through as they are.
    if (outcome.status == Outcome::Status::Failed && !outcome.hasMessage() && !m_toldWriteFailure) {
        m_toldWriteFailure = true;
        return {Outcome::Status::Failed, S::kWriteFailed, S::kErrorTitle, MessageIcon::Error};
    }
    return outcome;
}

ConnectionFields ConnectionSetup::fields(const QString &id) const
{
    ConnectionFields f;
    for (const ConnectionEntry &e : m_file.connectionList()) {
        if (e.id.compare(id, Qt::CaseInsensitive) == 0)
            f.description = e.description;
    }
    f.node = m_file.PartnerValue(id, QStringLiteral("Node"));
    f.port = m_file.PartnerValue(id, QStringLiteral("Port"));
    // Encryption shows as on only when the module equals kEncryptionModule, ignoring case; any
    // other module shows as off.
    f.encryption = m_file.PartnerValue(id, QStringLiteral("SecurityModule"))
                       .compare(kEncryptionModule, Qt::CaseInsensitive) == 0;
    f.weight = m_file.PartnerValue(id, QStringLiteral("Weight"));
    if (f.weight.isEmpty())
        f.weight = QString::number(ConnectionFile::kDefaultWeight);
    f.stopAction = m_file.PartnerValue(id, QStringLiteral("GDOO_ON_STOP"));
    f.mobileDll = m_file.PartnerValue(id, QStringLiteral("MobileDll"));
    f.mobile = !f.mobileDll.isEmpty();
    return f;
}

Outcome ConnectionSetup::createId(const QString &answer)
{
    syncWithFile();
    if (answer.size() > kMaxNameLength)
        return Outcome::refused(S::kNameTooLong);
    const Outcome outcome = m_editor.createId(answer);
    if (outcome.done())
        m_ids.append(answer);
    return finish(outcome);
}

Outcome ConnectionSetup::renameId(const QString &oldId, const QString &newName)
{
    syncWithFile();
    if (newName.size() > kMaxNameLength)
        return Outcome::refused(S::kNameTooLong);
    const Outcome outcome = m_editor.renameId(oldId, newName);
    if (outcome.done()) {
        const qsizetype at = m_ids.indexOf(oldId);
        if (at >= 0)
            m_ids[at] = newName;
    }
    return finish(outcome);
}

Outcome ConnectionSetup::deleteId(const QString &id)
{
    syncWithFile();
    const Outcome outcome = m_editor.deleteId(id);
    // Any status other than Failed drops the ID from m_ids, Unchanged and Refused included.
    if (outcome.status != Outcome::Status::Failed)
        m_ids.removeIf([&](const QString &i) { return i.compare(id, Qt::CaseInsensitive) == 0; });
    return finish(outcome);
}

int ConnectionSetup::moveUp(int row)
{
    if (m_ids.size() < 2 || row < 0 || row >= m_ids.size())
        return row;
    // The list wraps: in a list of three, moveUp(0) gives row 2 and moveDown(2) gives 0. Only
    // m_ids changes here; the file gets the order in accept().
    const int to = row == 0 ? int(m_ids.size()) - 1 : row - 1;
    m_ids.move(row, to);
    m_orderChanged = true;
    return to;
}

int ConnectionSetup::moveDown(int row)
{
    if (m_ids.size() < 2 || row < 0 || row >= m_ids.size())
        return row;
    const int to = row == int(m_ids.size()) - 1 ? 0 : row + 1;
    m_ids.move(row, to);
    m_orderChanged = true;
    return to;
}

Outcome ConnectionSetup::setField(const QString &id, ConnectionField field, const QString &typed)
{
    syncWithFile();
    // An ID another program deleted meanwhile gets no section again.
    if (!m_ids.contains(id, Qt::CaseInsensitive))
        return Outcome::nothing();
    // Only the file name of a chosen library is stored, so a full browse path becomes, for
    // example, "m.dll".
    QString value = field == ConnectionField::MobileDll ? libraryName(typed) : typed;
    if (auto refused = checkValue(value))
        return *refused;
    // An empty port passes and is written. The five-digit limit comes first so toInt cannot
    // overflow: "123456" fails as not a number, and "70000" fails as too large.
    if (field == ConnectionField::Port && !value.isEmpty()) {
        if (!isAsciiDigits(value) || value.size() > 5)
            return Outcome::refused(S::kPortNotNumber);
        if (value.toInt() > 65535)
            return Outcome::refused(M::kPortTooLarge, M::kPortTooLargeTitle);
    }
    // An empty weight passes here, since isAsciiDigits accepts a text with no characters.
    if (field == ConnectionField::Weight && (!isAsciiDigits(value) || value.size() > kMaxWeightDigits))
        return Outcome::refused(S::kWeightNotNumber);
    if (value == shownValue(fields(id), field))
        return Outcome::nothing(); // as shown: a weight of 25 is not written where none was
    // The description comes from the connection list rather than the partner section, so it goes
    // through setDescription and not writeValue.
    if (field == ConnectionField::Description)
        return finish(m_editor.setDescription(id, value));
    return writeValue(id, keyOf(field), value);
}

Outcome ConnectionSetup::setEncryption(const QString &id, bool on)
{
    syncWithFile();
    if (!m_ids.contains(id, Qt::CaseInsensitive))
        return Outcome::nothing();
    // Switching on always writes kEncryptionModule, replacing any other module name.
    if (on)
        return writeValue(id, QStringLiteral("SecurityModule"), kEncryptionModule);
    if (m_file.PartnerValue(id, QStringLiteral("SecurityModule")).isEmpty())
        return Outcome::nothing();
    return finish(m_editor.removePartnerValue(id, QStringLiteral("SecurityModule")));
}

Outcome ConnectionSetup::writeValue(const QString &id, const QString &key, const QString &value)
{
    // Compares with the stored value, not the shown one, so writing the same text again costs no
    // write and gives no Done.
    if (m_file.PartnerValue(id, key) == value)
        return Outcome::nothing();
    return finish(m_editor.setPartnerValue(id, key, value));
}

Outcome ConnectionSetup::addPool(const QString &answer)
{
    syncWithFile();
    if (answer.trimmed().size() > kMaxNameLength)
        return Outcome::refused(S::kNameTooLong);
    return finish(m_editor.addPool(answer));
}

Outcome ConnectionSetup::removePool(const QString &name)
{
    syncWithFile();
    return finish(m_editor.removePool(name));
}

Outcome ConnectionSetup::renamePool(const QString &oldName, const QString &newName)
{
    syncWithFile();
    if (newName.trimmed().size() > kMaxNameLength)
        return Outcome::refused(S::kNameTooLong);
    return finish(m_editor.renamePool(oldName, newName));
}

Outcome ConnectionSetup::setPoolDescription(const QString &name, const QString &description)
{
    syncWithFile();
    if (!pools().contains(name))
        return Outcome::nothing();
    if (auto refused = checkValue(description))
        return *refused;
    const Outcome outcome = m_editor.setPoolDescription(name, description);
    // Pools are read again because pools() reads descriptions from m_file's collection. This
    // happens even after a failed write.
    m_file.LoadPools();
    return finish(outcome);
}

Outcome ConnectionSetup::includeInPool(const QString &pool, const QString &id)
{
    return includeInPool(pool, QStringList{id});
}

Outcome ConnectionSetup::includeInPool(const QString &pool, const QStringList &ids)
{
    syncWithFile();
    const Pool *p = pools().find(pool);
    if (!p)
        return Outcome::nothing();
    QStringList members = p->IDs;
    for (const QString &id : ids) {
        // Empty IDs, IDs already in the pool and IDs repeated in ids are skipped without regard to
        // case. The write uses the pool's own Name.
        if (!id.isEmpty() && !members.contains(id, Qt::CaseInsensitive))
            members << id;
    }
    if (members.size() == p->IDs.size())
        return Outcome::nothing();
    return setPoolIds(p->Name, members);
}

QStringList ConnectionSetup::orderPositions() const
{
    QStringList lines;
    for (qsizetype i = 0; i < m_ids.size(); ++i)
        lines << QStringLiteral("%1  %2").arg(i + 1).arg(m_ids.at(i));
    return lines;
}

Outcome ConnectionSetup::takeOutOfPool(const QString &pool, int member)
{
    syncWithFile();
    const Pool *p = pools().find(pool);
    // member is an index into the pool's ID list; an index out of range changes nothing.
    if (!p || member < 0 || member >= p->IDs.size())
        return Outcome::nothing();
    QStringList ids = p->IDs;
    ids.removeAt(member);
    return setPoolIds(p->Name, ids);
}

Outcome ConnectionSetup::setPoolIds(const QString &pool, const QStringList &ids)
{
    // A list cut by the 199-character read would name a different last ID.
    if (encodePoolList(ids).size() >= zek::kItemBufferChars)
        return Outcome::refused(S::kPoolTooLong);
    return finish(m_editor.setPoolIds(pool, ids));
}

Outcome ConnectionSetup::accept()
{
    // The backup is dropped first, whatever follows, so a failed load or a read-only file leaves
    // none behind either.
    m_backup.discard();
    if (m_loadFailed)
        return Outcome::nothing();
    if (m_readOnly)
        return Outcome::refused(M::kReadOnly, M::kReadOnlyTitle, MessageIcon::Warning);
    Outcome outcome = m_editor.writeMissingDefaults(m_programDir + QStringLiteral("corva.log"));
    // m_ids reaches the file only here, and only when the defaults did not fail. The order write's
    // outcome then replaces theirs.
    if (m_orderChanged && outcome.status != Outcome::Status::Failed)
        outcome = m_editor.writeOrder(m_ids);
    // A Failed outcome always gets the write-failed message here, even when finish() has already
    // shown it once.
    if (outcome.status == Outcome::Status::Failed)
        return {Outcome::Status::Failed, S::kWriteFailed, S::kErrorTitle, MessageIcon::Error};
    return outcome;
}

Outcome ConnectionSetup::cancel()
{
    // Nothing is restored when this dialog changed nothing, the file is read-only or the load
    // failed. A read-only file has no backup to discard.
    if (m_loadFailed || m_readOnly || !m_madeChanges) {
        if (!m_readOnly)
            m_backup.discard();
        return Outcome::nothing();
    }
    syncWithFile();
    if (m_everChangedElsewhere) {
        // Putting the old file back would undo the other program's changes too.
        m_backup.discard();
        return Outcome::refused(S::kNotUndone, S::kTitle, MessageIcon::Warning);
    }
    // Another dialog may have made the shared backup again, or dropped it: the
    // file as this dialog found it is kept in memory as well.
    if (readAll(m_backupPath) != m_original) {
        // QSaveFile replaces the backup only on commit, so a failed rewrite leaves the old backup
        // whole.
        QSaveFile copy(m_backupPath);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(m_original) != m_original.size() || !copy.commit())
            return Outcome::refused(S::kRestoreFailed, S::kErrorTitle, MessageIcon::Error);
    }
    if (!m_backup.restore())
        return Outcome::refused(S::kRestoreFailed, S::kErrorTitle, MessageIcon::Error);
    m_known = fileBytes();
    return Outcome::ok();
}

} // namespace qcws
