#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace qccache {

class Statement;

// One process's attachment to a cache file: an SQLite connection, its row in
// the attached-process table and what it last read. Every change runs in one
// transaction; the external lock is a write transaction held until the unlock.
// Results are the status codes of qccachelib.h.
class CacheFile
{
public:
    // Opens (create: creates when missing) and attaches the calling process.
    static std::int16_t open(const std::string &name, bool create, std::unique_ptr<CacheFile> &out);
    ~CacheFile();
    CacheFile(const CacheFile &) = delete;
    CacheFile &operator=(const CacheFile &) = delete;

    std::int32_t slot() const { return m_slot; }
    std::int16_t close();

    std::int32_t maxRecordSize();
    std::int32_t toldMaxRecordSize() const { return m_toldMax; }
    std::int32_t recordCount();
    std::int16_t fragmentation();

    std::int16_t exists(std::string_view label);
    std::int16_t read(std::string_view label, std::string &record);
    std::int16_t add(std::string_view label, std::string_view record, std::int16_t descriptor);
    std::int16_t replace(std::string_view label, std::string_view record, std::int16_t descriptor);
    std::int16_t remove(std::string_view label);
    std::int16_t touch(std::string_view label);

    void resetLabels();
    // Without advancing: the caller may ask again once it has room.
    std::int16_t peekNextLabel(std::string &label);
    void advanceLabels(const std::string &label);

    std::int16_t lock();
    std::int16_t unlock();
    std::int32_t usersAttached();
    std::int16_t labelsChanged();

    std::int32_t lastTimeStamp() const { return m_lastStamp; }
    std::int16_t lastDescriptor() const { return m_lastDescriptor; }
    const std::string &lastMemo() const { return m_lastMemo; }
    std::int16_t setMemo(std::string_view memo);

    // Time stamps count seconds from 2000-01-01 00:00 UTC (good past 2060).
    static std::int32_t now();
    static std::int64_t toUnixTime(std::int32_t stamp);

private:
    CacheFile() = default;
    std::int16_t prepareAll();
    std::int16_t checkLayout(bool create);
    std::int16_t createLayout();
    std::int16_t attach();
    std::int16_t write(std::string_view label, std::string_view record, std::int16_t descriptor, bool adding);
    template <typename Change>
    std::int16_t change(Change &&body);
    std::int16_t exec(const char *sql);
    std::int16_t run(Statement &statement);
    // Raises the labels version now, or at the unlock under the lock.
    std::int16_t labelsDidChange();
    std::int64_t labelsVersion(std::int16_t &status);

    sqlite3 *m_db = nullptr;
    std::int32_t m_slot = 0;
    bool m_locked = false;
    bool m_labelsPending = false;
    std::int32_t m_toldMax = 0;
    std::int64_t m_labelsSeen = 0;
    std::string m_cursor;
    bool m_cursorStarted = false;
    std::string m_memo;
    std::int32_t m_lastStamp = 0;
    std::int16_t m_lastDescriptor = 0;
    std::string m_lastMemo;

    struct Statements;
    std::unique_ptr<Statements> m_statements;
};

// The status code for an SQLite result.
std::int16_t statusOf(int sqliteResult);

} // namespace qccache
