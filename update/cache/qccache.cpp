/*
 * Wraps the qccache record-file library in a class that holds one open handle and slot and keeps
 * the status of the last call in m_error. Load, Init or LoadOrInit must open the file first, and
 * most calls go through needOpen, which reports NoFile while it is closed. Labels go to the
 * library as UTF-8 and must be non-empty with no NUL. Texts the library allocates are copied, then
 * freed through takeText. After each successful write the maximum record size is read back from
 * the library.
 */
#include "cache/qccache.h"

#include "UpdateLog.h"
#include "files/FileRoutines.h"
#include "qccachelib.h"

#include <QFileInfo>

namespace qc {

namespace {

// Local names for library status codes; WrongParameter is the library's not-found code, so a
// missing label reports as that status.
constexpr std::int16_t NoFile = QCCACHE_CANNOT_ACCESS;
constexpr std::int16_t WrongParameter = QCCACHE_NOT_FOUND;
// Every name LoadOrInit opens ends in this extension.
const QString MoveExtension = QStringLiteral(".move");

// Takes a text the library allocated.
QString takeText(char *text, std::int32_t length)
{
    // The text is copied before it is freed, because the library owns it; length gives the byte
    // count.
    const QString result = QString::fromUtf8(text, length);
    QcCacheFreeText(text);
    return result;
}

} // namespace

qccache::~qccache()
{
    // Closing also releases a lock still held.
    if (m_open)
        CloseFile();
}

QString qccache::cacheFileName(const QString &name)
{
    // Compares the end ignoring case: "rules" becomes "rules.move", and "a.MOVE" stays as it is.
    if (name.right(MoveExtension.size()).compare(MoveExtension, Qt::CaseInsensitive) == 0)
        return name;
    return name + MoveExtension;
}

QString qccache::messageFor(int code)
{
    // Status 0 is success and has no message; codes outside 1 to 7 get a numbered fallback text.
    switch (code) {
    case 0:
        return QString();
    case 1:
        return QStringLiteral("Can't access the cache file");
    case 2:
        return QStringLiteral("Cache file access attempted with wrong parameter");
    case 3:
        return QStringLiteral("Disk problem (I/O)");
    case 4:
        return QStringLiteral("Out of allocated storage");
    case 5:
        return QStringLiteral("Out of memory");
    case 6:
        return QStringLiteral("Internal error");
    case 7:
        return QStringLiteral("Job list full (too many processes)");
    default:
        return QStringLiteral("Undefined error #") + QString::number(code);
    }
}

bool qccache::keep(std::int16_t status)
{
    // Every status, success included, replaces the previous error.
    m_error = status;
    return status == 0;
}

bool qccache::needOpen()
{
    if (!m_open)
        m_error = NoFile;
    return m_open;
}

bool qccache::usableLabel(const QString &label)
{
    // Sets WrongParameter for an empty label or one containing NUL.
    if (label.isEmpty() || label.contains(QChar(u'\0'))) {
        m_error = WrongParameter;
        return false;
    }
    return true;
}

void qccache::LoadOrInit(const QString &fileName)
{
    // Load and Init use the name as given; only this path adds the ".move" extension.
    const QString name = cacheFileName(fileName);
    if (QFileInfo::exists(name))
        Load(name);
    else
        Init(name);
}

void qccache::Init(const QString &fileName)
{
    open(fileName, true);
}

void qccache::Load(const QString &fileName)
{
    open(fileName, false);
}

void qccache::open(const QString &fileName, bool create)
{
    // A second open fails with NoFile, and the file already open stays as it is.
    if (m_open) {
        m_error = NoFile;
        return;
    }
    const QByteArray name = fileName.toUtf8();
    // Handle and slot stay local until every check has passed, so a failed open leaves the members
    // untouched.
    std::int32_t handle = 0, slot = 0;
    const std::int16_t status = create ? InitBigFile(&handle, &slot, name.constData())
                                       : OpenBigFile(&handle, &slot, name.constData());
    if (!keep(status)) {
        qCWarning(lcUpdate) << "cannot open the record cache" << fileName << "status" << status;
        return;
    }
    const std::int32_t maxSize = GetMaxRecordSize(&handle, &slot);
    // Sizes outside 0 to MaxRecordSize are refused.
    if (maxSize < 0 || maxSize > MaxRecordSize) {
        // Not usable here: give the attachment back rather than hold a slot.
        CloseBigFile(&handle, &slot);
        m_error = QCCACHE_INTERNAL_ERROR;
        qCWarning(lcUpdate) << "record cache" << fileName << "reports a maximum record size of" << maxSize;
        return;
    }
    m_handle = handle;
    m_slot = slot;
    m_maxRecordSize = maxSize;
    m_open = true;
    m_locked = false;
}

bool qccache::Exists(const QString &label)
{
    if (!needOpen())
        return false;
    // An unusable label only returns false here, without setting m_error.
    if (label.isEmpty() || label.contains(QChar(u'\0')))
        return false;
    const std::int16_t status = RecordExists(&m_handle, &m_slot, label.toUtf8().constData());
    // Not-found is a plain answer, not an error: m_error is cleared and the result is false.
    m_error = status == WrongParameter ? 0 : status;
    return status == 0;
}

void qccache::Read(const QString &label, QString &record)
{
    // Cleared first, so any failure leaves the record empty.
    record.clear();
    if (!needOpen() || !usableLabel(label))
        return;
    char *text = nullptr;
    std::int32_t length = 0;
    if (keep(ReadBigFileAlloc(&m_handle, &m_slot, label.toUtf8().constData(), &text, &length)))
        record = takeText(text, length);
}

std::int16_t qccache::write(const QString &record, const QString &label, bool adding)
{
    const QByteArray data = record.toUtf8();
    // The limit counts UTF-8 bytes; an oversized record gets out-of-storage without any library
    // call.
    if (data.size() > MaxRecordSize)
        return QCCACHE_OUT_OF_STORAGE;
    const QByteArray key = label.toUtf8();
    // Adding uses AddBigFile; otherwise the existing record is replaced with ReplaceBigFile.
    const auto call = adding ? AddBigFile : ReplaceBigFile;
    return call(&m_handle, &m_slot, data.constData(), key.constData(), std::int32_t(data.size()),
                m_descriptor);
}

void qccache::Add(const QString &record, const QString &label)
{
    if (!needOpen() || !usableLabel(label))
        return;
    if (keep(write(record, label, true)))
        m_maxRecordSize = GetMaxRecordSize(&m_handle, &m_slot);
}

void qccache::Update(const QString &record, const QString &label)
{
    if (!needOpen() || !usableLabel(label))
        return;
    if (keep(write(record, label, false)))
        m_maxRecordSize = GetMaxRecordSize(&m_handle, &m_slot);
}

// Another process may add or delete the label between the look and the write;
// the write that lost that race is tried the other way.
void qccache::AddOrUpdate(const QString &record, const QString &label)
{
    if (!needOpen() || !usableLabel(label))
        return;
    // Exists leaves m_error at 0 for a missing label, so only real errors stop here.
    bool adding = !Exists(label);
    if (m_error)
        return;
    std::int16_t status = write(record, label, adding);
    // A not-found status from the write means the label appeared or vanished meanwhile. The write
    // flips between add and replace, up to four writes in all.
    for (int attempt = 0; status == WrongParameter && attempt < 3; ++attempt) {
        adding = !adding;
        status = write(record, label, adding);
    }
    if (keep(status))
        m_maxRecordSize = GetMaxRecordSize(&m_handle, &m_slot);
}

void qccache::Delete(const QString &label)
{
    if (!needOpen() || !usableLabel(label))
        return;
    // Delete has no size refresh; only the status is kept.
    keep(DeleteProc(&m_handle, &m_slot, label.toUtf8().constData()));
}

void qccache::CloseFile()
{
    // Unlocks before closing.
    if (m_locked)
        UnlockFile();
    if (!needOpen())
        return;
    // On a failed close the file stays open, so the caller can retry.
    if (keep(CloseBigFile(&m_handle, &m_slot))) {
        m_open = false;
        m_locked = false;
    }
}

std::int32_t qccache::RecordCount()
{
    if (!needOpen())
        return 0;
    // A closed file reports 0 records, just as an empty one does.
    return GetNumberOfRecords(&m_handle, &m_slot);
}

std::int16_t qccache::Fragmentation()
{
    if (!needOpen())
        return 0;
    return FragmentationPercentage(&m_handle, &m_slot);
}

void qccache::ResetLabel()
{
    if (needOpen())
        ResetLabelProc(&m_handle, &m_slot);
}

void qccache::GetNextLabel(QString &label)
{
    // Cleared first. At the end of the labels the not-found status leaves the label empty and
    // m_error at 0.
    label.clear();
    if (!needOpen())
        return;
    char *text = nullptr;
    std::int32_t length = 0;
    const std::int16_t status = GetNextLabelAlloc(&m_handle, &m_slot, &text, &length);
    if (status == 0)
        label = takeText(text, length);
    m_error = status == WrongParameter ? 0 : status;
}

void qccache::LockFile()
{
    if (!needOpen())
        return;
    // Locking twice is refused with WrongParameter.
    if (m_locked) {
        m_error = WrongParameter;
        return;
    }
    if (keep(ExternalLockFile(&m_handle, &m_slot)))
        m_locked = true;
}

void qccache::UnlockFile()
{
    if (!needOpen())
        return;
    if (!m_locked) {
        m_error = WrongParameter;
        return;
    }
    // The library ends the lock even when its commit fails.
    keep(ExternalUnlockFile(&m_handle, &m_slot));
    // Cleared whatever the status was, since the lock ends either way.
    m_locked = false;
}

QVariant qccache::UsersAttached()
{
    if (!needOpen())
        return QVariant();
    const std::int32_t users = ExternalUsersAttached(&m_handle, &m_slot);
    // A negative count is reported as NoFile with a null result; a closed file also gives a null
    // QVariant.
    if (users < 0) {
        m_error = NoFile;
        return QVariant();
    }
    return QVariant(users);
}

std::int16_t qccache::LabelsChanged()
{
    if (!needOpen())
        return 0;
    return ExternalLabelsChanged(&m_handle, &m_slot);
}

void qccache::Touch(const QString &label)
{
    if (!needOpen() || !usableLabel(label))
        return;
    keep(ExternalTouch(&m_handle, &m_slot, label.toUtf8().constData()));
}

std::int32_t qccache::TimeStampNow() const
{
    return ExternalNow();
}

std::int32_t qccache::LastTimeStamp()
{
    return GetTimeStamp(&m_handle, &m_slot);
}

QString qccache::LastTimeStampString()
{
    // The zero-filled buffer is read only when the call succeeds; otherwise the result is an empty
    // string.
    char buffer[QCCACHE_TIMESTAMP_BUFFER] = {};
    if (GetTimeStampString(&m_handle, &m_slot, buffer) != 0)
        return QString();
    return QString::fromUtf8(buffer);
}

std::int16_t qccache::LastDescriptor()
{
    return GetLatestDescriptor(&m_handle, &m_slot);
}

void qccache::MyMemo(const QString &memo)
{
    // Ignored while closed, and m_error is left as it was.
    if (m_open)
        keep(SetMyMemo(&m_handle, &m_slot, memo.toUtf8().constData()));
}

QString qccache::LastMemo()
{
    char buffer[QCCACHE_MEMO_BUFFER] = {};
    if (GetLastMemo(&m_handle, &m_slot, buffer) != 0)
        return QString();
    return QString::fromUtf8(buffer);
}

// Reads any file on disk, not the cache. A missing path sets WrongParameter and a failed read sets
// NoFile, each leaving the contents empty.
void qccache::FileAsString(const QString &path, QString &contents)
{
    contents.clear();
    if (!FileExists(path)) {
        m_error = WrongParameter;
        return;
    }
    if (!ReadWholeFile(path, contents))
        m_error = NoFile;
}

} // namespace qc
