#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>

namespace qc {

// The record cache file as the update control sees it: one object per open
// file over libqccache. No operation raises; each leaves a code that Error,
// errorCode and ErrorMessage report (0 none, 1 no open file, 2 wrong parameter
// or no such label, 3..7 from the library, 6 also for a maximum record size
// outside 0..MaxRecordSize). Records and labels are UTF-8 in the file and of
// any length the library hands back; a label may not be empty or hold U+0000.
// Use it from one thread.
class qccache
{
public:
    // Longest record the file may hold, in bytes of UTF-8: a larger maximum
    // makes the file unreadable, so an add or replace over it is refused (4).
    static constexpr std::int32_t MaxRecordSize = 1000000;

    qccache() = default;
    ~qccache();
    qccache(const qccache &) = delete;
    qccache &operator=(const qccache &) = delete;

    // name with ".move" appended unless its last five characters are ".move"
    // in any case.
    static QString cacheFileName(const QString &name);
    static QString messageFor(int code);

    void LoadOrInit(const QString &fileName);
    void Init(const QString &fileName);
    void Load(const QString &fileName);
    bool Exists(const QString &label);
    void Read(const QString &label, QString &record);
    void Add(const QString &record, const QString &label);
    void Update(const QString &record, const QString &label);
    void AddOrUpdate(const QString &record, const QString &label);
    void Delete(const QString &label);
    void CloseFile();
    std::int32_t RecordCount();
    std::int16_t Fragmentation();
    void ResetLabel();
    void GetNextLabel(QString &label);
    void LockFile();
    void UnlockFile();
    QVariant UsersAttached();
    std::int16_t LabelsChanged();
    void Touch(const QString &label);
    std::int32_t TimeStampNow() const;
    std::int32_t LastTimeStamp();
    QString LastTimeStampString();
    std::int16_t LastDescriptor();
    void MyDescriptor(std::int16_t descriptor) { m_descriptor = descriptor; }
    void MyMemo(const QString &memo);
    QString LastMemo();
    bool Error() const { return m_error != 0; }
    void ClearError() { m_error = 0; }
    QString ErrorMessage() const { return messageFor(m_error); }
    std::int16_t UniqueID() const { return std::int16_t(m_slot); }
    void FileAsString(const QString &path, QString &contents);

    std::int16_t errorCode() const { return m_error; }
    bool isOpen() const { return m_open; }
    bool isLocked() const { return m_locked; }
    std::int32_t maxRecordSize() const { return m_maxRecordSize; }

private:
    // Stores a status from the library; true when it is 0.
    bool keep(std::int16_t status);
    // False (with 1) when no file is open.
    bool needOpen();
    // False (with 2) for an empty label or one the library cannot carry.
    bool usableLabel(const QString &label);
    std::int16_t write(const QString &record, const QString &label, bool adding);
    void open(const QString &fileName, bool create);

    std::int32_t m_handle = 0;
    std::int32_t m_slot = 0;
    std::int32_t m_maxRecordSize = 0;
    std::int16_t m_error = 0;
    std::int16_t m_descriptor = 1;
    bool m_open = false;
    bool m_locked = false;
};

} // namespace qc
