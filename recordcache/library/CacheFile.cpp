/*
 * Keeps a record cache in an SQLite file that several processes share. The file has a records
 * table keyed by label bytes, a processes table of attached processes in numbered slots, and
 * cache_info, which holds the process limit and a labels version counter. open checks or creates
 * the layout, prepares every statement once, attaches the process to a slot, and remembers the
 * labels version and the largest record size; later calls reuse the prepared statements. Each
 * change goes through change(), which wraps it in its own IMMEDIATE transaction unless the
 * external lock already holds one. statusOf maps every SQLite result to a library status code.
 */
#include "CacheFile.h"

#include "ProcessLiveness.h"
#include "qccachelib.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <vector>

namespace qccache {

namespace {

// "QCMV" marks our files; user_version is the layout. A file of a newer layout
// is refused rather than guessed at.
constexpr std::int32_t ApplicationId = 0x51434d56;
constexpr std::int32_t LayoutVersion = 1;
// attach uses this only when the max_processes row cannot be read; the layout writes the same 64.
constexpr int DefaultMaxProcesses = 64;
// How long a connection waits for another connection's lock before SQLite answers busy, which
// statusOf turns into 1.
constexpr int BusyTimeoutMs = 5000;
// 32 bytes: the memo buffer without its NUL.
constexpr std::size_t MemoBytes = QCCACHE_MEMO_BUFFER - 1;
// Stamps count seconds from this Unix time: now() subtracts it and toUnixTime adds it back.
constexpr std::int64_t StampEpoch = 946684800; // 2000-01-01 00:00:00 UTC

// Labels, data and memos are BLOBs, so they are stored and compared as raw bytes. size repeats the
// data length so that max(size) can be answered from records_by_size.
const char *const LayoutSql = R"(
CREATE TABLE cache_info(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT INTO cache_info VALUES('max_processes', 64), ('labels_version', 0);
CREATE TABLE records(
    label BLOB PRIMARY KEY NOT NULL,
    data BLOB NOT NULL,
    size INTEGER NOT NULL,
    descriptor INTEGER NOT NULL,
    stamp INTEGER NOT NULL,
    memo BLOB NOT NULL);
CREATE INDEX records_by_size ON records(size);
CREATE TABLE processes(
    slot INTEGER PRIMARY KEY,
    pid INTEGER NOT NULL,
    started INTEGER NOT NULL,
    host TEXT NOT NULL,
    memo BLOB NOT NULL,
    attached INTEGER NOT NULL);
)";

// Cuts a UTF-8 text to at most max bytes without splitting a character.
std::string cutUtf8(std::string_view text, std::size_t max)
{
    if (text.size() <= max)
        return std::string(text);
    // text[max] is the first byte left out. While it is a continuation byte (10xxxxxx), the cut
    // moves back. Example: "aé" (61 C3 A9) cut to 2 bytes: text[2] is A9, a continuation byte, so
    // end becomes 1 and the result is "a".
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

} // namespace

std::int16_t statusOf(int sqliteResult)
{
    // Extended result codes keep the primary code in the low byte, so the mask sends every busy
    // variant to busy.
    switch (sqliteResult & 0xff) {
    // A row and the end of the rows both count as OK here, so callers that must tell found from
    // not found look at the raw code first.
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return QCCACHE_OK;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_NOTADB:
        return QCCACHE_CANNOT_ACCESS;
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOLFS:
        return QCCACHE_IO_ERROR;
    case SQLITE_FULL:
    case SQLITE_TOOBIG:
        return QCCACHE_OUT_OF_STORAGE;
    case SQLITE_NOMEM:
        return QCCACHE_OUT_OF_MEMORY;
    default:
        return QCCACHE_INTERNAL_ERROR;
    }
}

// A prepared statement kept for the life of the connection; each use resets it.
class Statement
{
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    int prepare(sqlite3 *db, const char *sql)
    {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
    }
    // Bindings are cleared so no value from an earlier use carries over. An unbound parameter is
    // NULL, and nextLabel relies on that for its first label.
    sqlite3_stmt *start()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        return m_stmt;
    }
    // The reset ends the statement's run, so it holds no read on the file between calls.
    void done() { sqlite3_reset(m_stmt); }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

struct CacheFile::Statements
{
    Statement exists, read, insert, update, remove, touch, maxSize, count, nextLabel, bumpLabels,
        labelsVersion, setMemo, processes, detach;
    // Transaction control, prepared once: every change runs through these.
    Statement begin, commit, rollback;
};

namespace {

void bindText(sqlite3_stmt *stmt, int index, std::string_view text)
{
    // With SQLITE_STATIC SQLite keeps the pointer, so the text must stay alive until the statement
    // is reset. Every caller here resets with done() before its views go out of scope.
    sqlite3_bind_blob(stmt, index, text.data(), int(text.size()), SQLITE_STATIC);
}

std::string columnText(sqlite3_stmt *stmt, int index)
{
    const void *data = sqlite3_column_blob(stmt, index);
    const int size = sqlite3_column_bytes(stmt, index);
    // A zero-length blob gives a null pointer, which is read as an empty string.
    return data ? std::string(static_cast<const char *>(data), std::size_t(size)) : std::string();
}

// One step of a statement that yields at most one row.
int stepOnce(sqlite3_stmt *stmt)
{
    return sqlite3_step(stmt);
}

} // namespace

std::int16_t CacheFile::open(const std::string &name, bool create, std::unique_ptr<CacheFile> &out)
{
    // An empty name is answered as a wrong parameter (2).
    if (name.empty())
        return QCCACHE_NOT_FOUND;
    std::unique_ptr<CacheFile> file(new CacheFile);
    // NOMUTEX leaves all locking to the caller, as one handle is used by one thread at a time. The
    // file is created only when create is set.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(name.c_str(), &file->m_db, flags, nullptr);
    // Every early return destroys file, and its destructor closes whatever connection was opened.
    if (rc != SQLITE_OK)
        return statusOf(rc);
    // A file that opens only read-only, for example through its permissions, cannot take records
    // and is refused with 1.
    if (sqlite3_db_readonly(file->m_db, "main") == 1)
        return QCCACHE_CANNOT_ACCESS;
    sqlite3_busy_timeout(file->m_db, BusyTimeoutMs);
    // The order matters: the tables must exist before statements are prepared, and attach needs
    // the prepared statements.
    if (std::int16_t status = file->checkLayout(create))
        return status;
    if (std::int16_t status = file->prepareAll())
        return status;
    if (std::int16_t status = file->attach())
        return status;
    std::int16_t status = QCCACHE_OK;
    // The version read at open is the base for labelsChanged, so only changes made after open are
    // reported.
    file->m_labelsSeen = file->labelsVersion(status);
    if (status)
        return status;
    // A result below zero means the size query failed.
    file->m_toldMax = file->maxRecordSize();
    if (file->m_toldMax < 0)
        return QCCACHE_IO_ERROR;
    out = std::move(file);
    return QCCACHE_OK;
}

CacheFile::~CacheFile()
{
    // Statements are finalized first, so the connection has none open when it is closed.
    m_statements.reset();
    sqlite3_close_v2(m_db);
}

std::int16_t CacheFile::run(Statement &statement)
{
    // Used for statements that return no rows (begin, commit, rollback, bumpLabels): one step,
    // then a reset so the statement can be used again.
    const int rc = sqlite3_step(statement.start());
    statement.done();
    return statusOf(rc);
}

std::int16_t CacheFile::exec(const char *sql)
{
    return statusOf(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr));
}

// Reads the marks of page 1; an empty file becomes a cache only when creating.
std::int16_t CacheFile::checkLayout(bool create)
{
    // A new or zero-length file reads 0 for all three values; only that counts as empty.
    std::int64_t appId = 0, version = 0, tables = 0;
    auto pragma = [this](const char *sql, std::int64_t &value) {
        sqlite3_stmt *stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW)
                value = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_ROW ? QCCACHE_OK : rc == SQLITE_DONE ? QCCACHE_INTERNAL_ERROR : statusOf(rc);
    };
    if (std::int16_t s = pragma("PRAGMA application_id", appId))
        return s;
    if (std::int16_t s = pragma("PRAGMA user_version", version))
        return s;
    if (std::int16_t s = pragma("SELECT count(*) FROM sqlite_schema", tables))
        return s;
    // Opening an empty file without create refuses it as not a cache.
    if (appId == 0 && version == 0 && tables == 0)
        return create ? createLayout() : QCCACHE_CANNOT_ACCESS;
    if (appId != ApplicationId || version != LayoutVersion)
        return QCCACHE_CANNOT_ACCESS;
    // WAL lets readers go on while one process writes. synchronous=NORMAL is set on each
    // connection.
    return exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
}

// Two processes may create the same file at once: the second finds the layout
// the first wrote and keeps it.
std::int16_t CacheFile::createLayout()
{
    // The journal mode cannot be changed inside a transaction, so it is set before BEGIN.
    if (std::int16_t s = exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL"))
        return s;
    // IMMEDIATE takes the write lock at once. Of two processes creating the file, the second waits
    // up to the busy time and then counts the first one's tables.
    if (std::int16_t s = exec("BEGIN IMMEDIATE"))
        return s;
    // -1 means the count could not be read. The layout is not created, the empty transaction
    // commits, and checkLayout then decides.
    std::int64_t tables = -1;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_schema", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        tables = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    std::int16_t status = QCCACHE_OK;
    if (tables == 0) {
        const std::string marks = "PRAGMA application_id=" + std::to_string(ApplicationId) +
                                  "; PRAGMA user_version=" + std::to_string(LayoutVersion);
        status = exec(LayoutSql);
        if (!status)
            status = exec(marks.c_str());
    }
    if (status) {
        exec("ROLLBACK");
        return status;
    }
    if (std::int16_t s = exec("COMMIT")) {
        exec("ROLLBACK");
        return s;
    }
    // A layout that another process wrote first is checked like any existing file.
    return tables == 0 ? QCCACHE_OK : checkLayout(false);
}

std::int16_t CacheFile::prepareAll()
{
    m_statements = std::make_unique<Statements>();
    Statements &s = *m_statements;
    const std::pair<Statement *, const char *> all[] = {
        {&s.exists, "SELECT 1 FROM records WHERE label = ?1"},
        {&s.read, "SELECT data, descriptor, stamp, memo FROM records WHERE label = ?1"},
        {&s.insert,
         "INSERT INTO records(label, data, size, descriptor, stamp, memo) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"},
        {&s.update, "UPDATE records SET data = ?2, size = ?3, descriptor = ?4, stamp = ?5, memo = ?6 "
                    "WHERE label = ?1"},
        {&s.remove, "DELETE FROM records WHERE label = ?1"},
        {&s.touch, "UPDATE records SET stamp = ?2 WHERE label = ?1"},
        {&s.maxSize, "SELECT coalesce(max(size), 0) FROM records"},
        {&s.count, "SELECT count(*) FROM records"},
        {&s.nextLabel, "SELECT label FROM records WHERE ?1 IS NULL OR label > ?1 ORDER BY label LIMIT 1"},
        {&s.labelsVersion, "SELECT value FROM cache_info WHERE key = 'labels_version'"},
        {&s.setMemo, "UPDATE processes SET memo = ?2 WHERE slot = ?1"},
        {&s.processes, "SELECT slot, pid, started, host FROM processes"},
        {&s.detach, "DELETE FROM processes WHERE slot = ?1"},
        {&s.bumpLabels, "UPDATE cache_info SET value = value + 1 WHERE key = 'labels_version'"},
        {&s.begin, "BEGIN IMMEDIATE"},
        {&s.commit, "COMMIT"},
        {&s.rollback, "ROLLBACK"},
    };
    // A statement that fails to compile, for example because a table is missing, ends open with
    // its status.
    for (const auto &[statement, sql] : all) {
        if (int rc = statement->prepare(m_db, sql))
            return statusOf(rc);
    }
    return QCCACHE_OK;
}

template <typename Change>
std::int16_t CacheFile::change(Change &&body)
{
    Statements &s = *m_statements;
    // Under the external lock a change runs in the lock's transaction. Each is
    // one statement, so a failed one leaves nothing behind; the labels version
    // is raised once, at the unlock.
    if (m_locked)
        return body();
    // begin is BEGIN IMMEDIATE, so the write lock is held before body reads anything and no other
    // writer can come in between.
    if (std::int16_t status = run(s.begin))
        return status;
    std::int16_t status = body();
    if (!status)
        status = run(s.commit);
    // A failed body or commit is rolled back. The rollback's own status is dropped, so the caller
    // sees the first error.
    if (status)
        run(s.rollback);
    return status;
}

// Takes a free slot after clearing the rows of processes that ended without
// detaching; 7 when every slot belongs to a live process.
std::int16_t CacheFile::attach()
{
    const ProcessIdentity me = currentProcess();
    return change([&]() -> std::int16_t {
        // Stays 64 when the max_processes row cannot be read.
        std::int64_t maxProcesses = DefaultMaxProcesses;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT value FROM cache_info WHERE key = 'max_processes'", -1, &stmt,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            maxProcesses = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);

        std::vector<std::int64_t> taken, dead;
        sqlite3_stmt *rows = m_statements->processes.start();
        int rc;
        while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
            const ProcessIdentity owner{sqlite3_column_int64(rows, 1), sqlite3_column_int64(rows, 2),
                                        columnText(rows, 3)};
            (isAlive(owner) ? taken : dead).push_back(sqlite3_column_int64(rows, 0));
        }
        m_statements->processes.done();
        if (rc != SQLITE_DONE)
            return statusOf(rc);
        for (std::int64_t slot : dead) {
            sqlite3_stmt *del = m_statements->detach.start();
            sqlite3_bind_int64(del, 1, slot);
            rc = sqlite3_step(del);
            m_statements->detach.done();
            if (rc != SQLITE_DONE)
                return statusOf(rc);
        }
        std::int64_t free = 0;
        // The lowest slot from 1 up to max_processes that no live process holds. With slots 1 and
        // 3 taken, 2 is chosen; freed dead slots can be chosen again.
        for (std::int64_t candidate = 1; candidate <= maxProcesses && !free; ++candidate) {
            if (std::find(taken.begin(), taken.end(), candidate) == taken.end())
                free = candidate;
        }
        if (!free)
            return QCCACHE_JOB_LIST_FULL;
        // The row stores the pid, start time and host that isAlive later judges, and attached
        // holds the time of attaching.
        if (sqlite3_prepare_v2(m_db,
                               "INSERT INTO processes(slot, pid, started, host, memo, attached) "
                               "VALUES(?1, ?2, ?3, ?4, x'', ?5)",
                               -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return QCCACHE_INTERNAL_ERROR;
        }
        sqlite3_bind_int64(stmt, 1, free);
        sqlite3_bind_int64(stmt, 2, me.pid);
        sqlite3_bind_int64(stmt, 3, me.started);
        sqlite3_bind_text(stmt, 4, me.host.c_str(), int(me.host.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 5, now());
        rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            return statusOf(rc);
        // The lambda runs inside change's transaction, so the scan and the insert see no other
        // process attaching in between. m_slot is set only once the row exists.
        m_slot = std::int32_t(free);
        return QCCACHE_OK;
    });
}

std::int16_t CacheFile::close()
{
    // A held lock is committed first, so the detach below runs in a transaction of its own. When
    // the unlock fails, close returns without detaching.
    if (m_locked) {
        if (std::int16_t s = unlock())
            return s;
    }
    return change([&]() -> std::int16_t {
        sqlite3_stmt *del = m_statements->detach.start();
        sqlite3_bind_int64(del, 1, m_slot);
        const int rc = sqlite3_step(del);
        m_statements->detach.done();
        return statusOf(rc);
    });
}

std::int32_t CacheFile::maxRecordSize()
{
    sqlite3_stmt *stmt = m_statements->maxSize.start();
    const int rc = stepOnce(stmt);
    const std::int64_t size = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    m_statements->maxSize.done();
    // Clamped to INT32_MAX. A failed query stores -1 here as well.
    m_toldMax = size > INT32_MAX ? INT32_MAX : std::int32_t(size);
    return m_toldMax;
}

std::int32_t CacheFile::recordCount()
{
    sqlite3_stmt *stmt = m_statements->count.start();
    const int rc = stepOnce(stmt);
    const std::int64_t count = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    m_statements->count.done();
    return std::int32_t(count);
}

std::int16_t CacheFile::fragmentation()
{
    std::int64_t pages = 0, free = 0;
    for (auto [sql, value] :
         {std::pair{"PRAGMA page_count", &pages}, std::pair{"PRAGMA freelist_count", &free}}) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            *value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    return pages > 0 ? std::int16_t(free * 100 / pages) : 0;
}

std::int16_t CacheFile::exists(std::string_view label)
{
    sqlite3_stmt *stmt = m_statements->exists.start();
    bindText(stmt, 1, label);
    const int rc = stepOnce(stmt);
    m_statements->exists.done();
    // A row means found (0) and no row means not found (2).
    return rc == SQLITE_ROW ? QCCACHE_OK : rc == SQLITE_DONE ? QCCACHE_NOT_FOUND : statusOf(rc);
}

std::int16_t CacheFile::read(std::string_view label, std::string &record)
{
    sqlite3_stmt *stmt = m_statements->read.start();
    bindText(stmt, 1, label);
    const int rc = stepOnce(stmt);
    // Descriptor, stamp and memo are updated only on a hit, so a miss keeps the values of the last
    // record read.
    if (rc == SQLITE_ROW) {
        record = columnText(stmt, 0);
        m_lastDescriptor = std::int16_t(sqlite3_column_int(stmt, 1));
        m_lastStamp = std::int32_t(sqlite3_column_int64(stmt, 2));
        m_lastMemo = columnText(stmt, 3);
    }
    m_statements->read.done();
    return rc == SQLITE_ROW ? QCCACHE_OK : rc == SQLITE_DONE ? QCCACHE_NOT_FOUND : statusOf(rc);
}

std::int16_t CacheFile::write(std::string_view label, std::string_view record, std::int16_t descriptor,
                              bool adding)
{
    return change([&]() -> std::int16_t {
        Statement &statement = adding ? m_statements->insert : m_statements->update;
        sqlite3_stmt *stmt = statement.start();
        bindText(stmt, 1, label);
        bindText(stmt, 2, record);
        sqlite3_bind_int64(stmt, 3, std::int64_t(record.size()));
        sqlite3_bind_int(stmt, 4, descriptor);
        sqlite3_bind_int64(stmt, 5, now());
        bindText(stmt, 6, m_memo);
        int rc = sqlite3_step(stmt);
        statement.done();
        // An add of a label that is there, or a replace of one that is not.
        if (adding && (rc & 0xff) == SQLITE_CONSTRAINT)
            return QCCACHE_NOT_FOUND;
        if (rc != SQLITE_DONE)
            return statusOf(rc);
        // An update of a missing label changes no row, which gives 2. A replace leaves the label
        // set as it was, so the labels version is not raised.
        if (!adding)
            return sqlite3_changes(m_db) == 0 ? QCCACHE_NOT_FOUND : QCCACHE_OK;
        return labelsDidChange();
    });
}

std::int16_t CacheFile::labelsDidChange()
{
    // Under the lock the raise waits for unlock, so many adds and deletes in one lock raise the
    // version once.
    if (m_locked) {
        m_labelsPending = true;
        return QCCACHE_OK;
    }
    return run(m_statements->bumpLabels);
}

std::int16_t CacheFile::add(std::string_view label, std::string_view record, std::int16_t descriptor)
{
    return write(label, record, descriptor, true);
}

std::int16_t CacheFile::replace(std::string_view label, std::string_view record, std::int16_t descriptor)
{
    return write(label, record, descriptor, false);
}

std::int16_t CacheFile::remove(std::string_view label)
{
    return change([&]() -> std::int16_t {
        sqlite3_stmt *stmt = m_statements->remove.start();
        bindText(stmt, 1, label);
        const int rc = sqlite3_step(stmt);
        m_statements->remove.done();
        if (rc != SQLITE_DONE)
            return statusOf(rc);
        // Deleting a label that is not there changes no row and gives 2.
        return sqlite3_changes(m_db) == 0 ? QCCACHE_NOT_FOUND : labelsDidChange();
    });
}

std::int16_t CacheFile::touch(std::string_view label)
{
    return change([&]() -> std::int16_t {
        sqlite3_stmt *stmt = m_statements->touch.start();
        bindText(stmt, 1, label);
        sqlite3_bind_int64(stmt, 2, now());
        const int rc = sqlite3_step(stmt);
        m_statements->touch.done();
        if (rc != SQLITE_DONE)
            return statusOf(rc);
        // A stamp update on a missing label changes no row and gives 2.
        return sqlite3_changes(m_db) == 0 ? QCCACHE_NOT_FOUND : QCCACHE_OK;
    });
}

void CacheFile::resetLabels()
{
    // The next peek starts again at the smallest label.
    m_cursor.clear();
    m_cursorStarted = false;
}

// The cursor is the last label taken, not a position, so labels that others add or delete
// meanwhile do not disturb it. Only advanceLabels moves it, so two peeks in a row give the same
// label.
std::int16_t CacheFile::peekNextLabel(std::string &label)
{
    sqlite3_stmt *stmt = m_statements->nextLabel.start();
    // Before the first advance ?1 stays unbound (NULL), so the smallest label is picked.
    if (m_cursorStarted)
        bindText(stmt, 1, m_cursor);
    const int rc = stepOnce(stmt);
    if (rc == SQLITE_ROW)
        label = columnText(stmt, 0);
    m_statements->nextLabel.done();
    return rc == SQLITE_ROW ? QCCACHE_OK : rc == SQLITE_DONE ? QCCACHE_NOT_FOUND : statusOf(rc);
}

void CacheFile::advanceLabels(const std::string &label)
{
    m_cursor = label;
    m_cursorStarted = true;
}

std::int16_t CacheFile::lock()
{
    // A second lock on the same handle answers 2 rather than nesting.
    if (m_locked)
        return QCCACHE_NOT_FOUND;
    if (std::int16_t s = run(m_statements->begin))
        return s;
    // Set only after BEGIN succeeded, so a failed lock leaves the handle unlocked.
    m_locked = true;
    return QCCACHE_OK;
}

std::int16_t CacheFile::unlock()
{
    if (!m_locked)
        return QCCACHE_NOT_FOUND;
    // Cleared first, so the handle counts as unlocked whatever happens below; on a failure the
    // changes are rolled back.
    m_locked = false;
    const bool labelsPending = m_labelsPending;
    m_labelsPending = false;
    // The pending raise runs inside the lock's transaction, so it commits together with the
    // changes.
    if (std::int16_t s = labelsPending ? run(m_statements->bumpLabels) : std::int16_t(QCCACHE_OK)) {
        run(m_statements->rollback);
        return s;
    }
    if (std::int16_t s = run(m_statements->commit)) {
        run(m_statements->rollback);
        return s;
    }
    return QCCACHE_OK;
}

std::int32_t CacheFile::usersAttached()
{
    std::vector<std::int64_t> pids;
    sqlite3_stmt *rows = m_statements->processes.start();
    int rc;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        const ProcessIdentity owner{sqlite3_column_int64(rows, 1), sqlite3_column_int64(rows, 2),
                                    columnText(rows, 3)};
        // The key mixes the pid with a hash of the host. A process holding several slots through
        // several handles counts once, and equal pids on two hosts count twice.
        const std::int64_t key = owner.pid ^ (std::int64_t(std::hash<std::string>{}(owner.host)) << 32);
        if (isAlive(owner) && std::find(pids.begin(), pids.end(), key) == pids.end())
            pids.push_back(key);
    }
    m_statements->processes.done();
    // -1 when the rows could not be read to the end.
    return rc == SQLITE_DONE ? std::int32_t(pids.size()) : -1;
}

std::int64_t CacheFile::labelsVersion(std::int16_t &status)
{
    sqlite3_stmt *stmt = m_statements->labelsVersion.start();
    const int rc = stepOnce(stmt);
    const std::int64_t version = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    m_statements->labelsVersion.done();
    // A missing labels_version row is an internal error.
    status = rc == SQLITE_ROW ? QCCACHE_OK : rc == SQLITE_DONE ? QCCACHE_INTERNAL_ERROR : statusOf(rc);
    return version;
}

std::int16_t CacheFile::labelsChanged()
{
    std::int16_t status = QCCACHE_OK;
    const std::int64_t version = labelsVersion(status);
    // A failed read answers 0 (no change) and keeps the version already seen.
    if (status)
        return 0;
    const bool changed = version != m_labelsSeen;
    // The version seen is updated on each call, so a second call with no change in between answers
    // 0.
    m_labelsSeen = version;
    return changed ? 1 : 0;
}

std::int16_t CacheFile::setMemo(std::string_view memo)
{
    // Example: a 40-byte ASCII memo keeps its first 32 bytes.
    const std::string cut = cutUtf8(memo, MemoBytes);
    const std::int16_t status = change([&]() -> std::int16_t {
        sqlite3_stmt *stmt = m_statements->setMemo.start();
        sqlite3_bind_int64(stmt, 1, m_slot);
        bindText(stmt, 2, cut);
        const int rc = sqlite3_step(stmt);
        m_statements->setMemo.done();
        return statusOf(rc);
    });
    // write stores m_memo with each record, so it is changed only once the slot's row took the new
    // memo.
    if (!status)
        m_memo = cut;
    return status;
}

std::int32_t CacheFile::now()
{
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    // Unix seconds less the epoch: 946684800 plus 60 gives 60.
    return std::int32_t(seconds.count() - StampEpoch);
}

} // namespace qccache

namespace qccache {

std::int64_t CacheFile::toUnixTime(std::int32_t stamp)
{
    // Widened to 64 bits before the epoch is added back, so the sum cannot overflow.
    return std::int64_t(stamp) + StampEpoch;
}

} // namespace qccache
