// Times the record cache wrapper qccache over libqccache on 100 000 records of
// 1 kB with distinct labels: adds (each its own transaction, and all under one
// LockFile), reads, and a mixed load of reads and replaces from two processes
// at once. The floor is the same work with plain SQLite statements on a table
// of labels and records in one transaction per process, in WAL mode with the
// same synchronous setting. Prints the best of a few rounds, wall clock / CPU
// time (this process and its workers), and the ratios to the floor. Lines in
// parentheses are plain SQLite with each statement in a transaction of its
// own (what an unlocked shared cache must do), for reference. The mixed load
// starts this program twice more as workers ("--worker").
#include "cache/qccache.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRecords = 100000;
constexpr int kRecordSize = 1024;
// This count is per process, so the mixed load totals 2 × kMixedOps operations, the count print()
// divides by.
constexpr int kMixedOps = 20000; // per process
// Each operation draws a number from 0 to 99 and replaces the record when the draw is below 20, so
// about one operation in five is a replace.
constexpr int kReplacePercent = 20;
constexpr int kRounds = 3;

// The label is zero-padded to six digits, for example 42 becomes "record-000042". Labels are
// therefore distinct and all the same length for 0..99999.
QString label(int i)
{
    return QStringLiteral("record-%1").arg(i, 6, 10, QLatin1Char('0'));
}

// The text starts with "record i " and is filled with letters up to kRecordSize characters; each
// letter depends on its position and on i. For i = 0 the first filler letter sits at size 9: (9·7
// + 0) % 26 = 11, which gives 'l'. All characters are ASCII, so the UTF-8 size equals the
// character count, which the check in main() relies on.
QString record(int i)
{
    QString text = QStringLiteral("record %1 ").arg(i);
    while (text.size() < kRecordSize)
        text += QLatin1Char(char('a' + (text.size() * 7 + i) % 26));
    return text;
}

// Wall clock and CPU time (this process and the workers it waited for); the
// CPU time is less disturbed by other work on the machine.
struct Timing
{
    double wall = 0;
    double cpu = 0;
};

// Adds user and system time for this process and for its children. RUSAGE_CHILDREN counts only
// children already waited for, so a worker's CPU time enters the total only after twoWorkers has
// waited on it.
double cpuNow()
{
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    auto secs = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return secs(self.ru_utime) + secs(self.ru_stime) + secs(children.ru_utime) + secs(children.ru_stime);
}

Timing seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    const double cpuStart = cpuNow();
    timer.start();
    work();
    return {double(timer.nsecsElapsed()) * 1e-9, cpuNow() - cpuStart};
}

// Takes the minimum of wall time and of CPU time separately, so the two values reported may come
// from different rounds.
Timing bestOf(const std::function<Timing()> &round)
{
    Timing best{1e30, 1e30};
    for (int i = 0; i < kRounds; ++i) {
        const Timing t = round();
        best = {std::min(best.wall, t.wall), std::min(best.cpu, t.cpu)};
    }
    return best;
}

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "record_cache_bench: %s failed\n", what);
        std::exit(1);
    }
}

// The floor's table and statements.
sqlite3 *openFloor(const QString &path)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK, "sqlite open");
    // A 60 s busy timeout lets the second worker wait for the first one's write transaction
    // instead of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 60000);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    // Because label is the primary key, adding into a file that already holds the records fails
    // the insert check. For this reason every add round uses a fresh file.
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS records(label BLOB PRIMARY KEY, data BLOB)", nullptr,
                 nullptr, nullptr);
    return db;
}

// eachOwn: every statement in a transaction of its own, as a cache shared
// with other processes must run when no lock is held (a reference, not the floor).
void floorAdd(const QString &path, const QList<QByteArray> &labels, const QList<QByteArray> &records,
              bool eachOwn = false)
{
    sqlite3 *db = openFloor(path);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO records VALUES(?1, ?2)", -1, &insert, nullptr);
    // BEGIN IMMEDIATE takes the write lock at the start, so all inserts commit together. The bound
    // buffers are SQLITE_STATIC and stay valid because the caller holds labels and records for the
    // whole loop.
    if (!eachOwn)
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRecords; ++i) {
        sqlite3_bind_blob(insert, 1, labels[i].constData(), int(labels[i].size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 2, records[i].constData(), int(records[i].size()), SQLITE_STATIC);
        check(sqlite3_step(insert) == SQLITE_DONE, "sqlite insert");
        sqlite3_reset(insert);
    }
    if (!eachOwn)
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "sqlite commit");
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

qint64 floorRead(const QString &path, const QList<QByteArray> &labels, bool eachOwn = false)
{
    sqlite3 *db = openFloor(path);
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM records WHERE label = ?1", -1, &select, nullptr);
    qint64 bytes = 0;
    if (!eachOwn)
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRecords; ++i) {
        sqlite3_bind_blob(select, 1, labels[i].constData(), int(labels[i].size()), SQLITE_STATIC);
        // Every label must be found; a missing row ends the program through check().
        check(sqlite3_step(select) == SQLITE_ROW, "sqlite select");
        // Sums the record bytes. Since the records are ASCII this equals cacheRead's character
        // total, and main() compares the two.
        bytes += sqlite3_column_bytes(select, 0);
        sqlite3_reset(select);
    }
    if (!eachOwn)
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(select);
    sqlite3_close(db);
    return bytes;
}

// The texts are made beforehand, as the floor's bytes are.
void cacheAdd(const QString &path, bool locked, const QStringList &labels, const QStringList &records)
{
    qc::qccache cache;
    cache.Init(path);
    // With locked set, a single LockFile covers all the adds; without it, each Add is issued on
    // its own.
    if (locked)
        cache.LockFile();
    for (int i = 0; i < kRecords; ++i)
        cache.Add(records[i], labels[i]);
    if (locked)
        cache.UnlockFile();
    check(!cache.Error(), "qccache add");
    check(cache.RecordCount() == kRecords, "qccache count");
}

qint64 cacheRead(const QString &path, bool locked, const QStringList &labels)
{
    qc::qccache cache;
    cache.Load(path);
    if (locked)
        cache.LockFile();
    qint64 chars = 0;
    QString text;
    for (int i = 0; i < kRecords; ++i) {
        cache.Read(labels[i], text);
        chars += text.size();
    }
    if (locked)
        cache.UnlockFile();
    check(!cache.Error(), "qccache read");
    return chars;
}

// One worker of the mixed load: reads and replaces records picked at random.
int worker(const QString &kind, const QString &path, quint32 seed)
{
    // The seed comes from the command line ("1" or "2"), so the two workers pick different records
    // while each run repeats the same sequence.
    QRandomGenerator random(seed);
    if (kind == QLatin1String("qccache")) {
        qc::qccache cache;
        cache.Load(path);
        QString text;
        for (int op = 0; op < kMixedOps; ++op) {
            const int i = int(random.bounded(kRecords));
            if (int(random.bounded(100)) < kReplacePercent)
                cache.Update(record(i + op), label(i));
            else
                cache.Read(label(i), text);
            if (cache.Error())
                return 1;
        }
        return 0;
    }
    sqlite3 *db = openFloor(path);
    sqlite3_stmt *select = nullptr, *update = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM records WHERE label = ?1", -1, &select, nullptr);
    sqlite3_prepare_v2(db, "UPDATE records SET data = ?2 WHERE label = ?1", -1, &update, nullptr);
    // All of this worker's operations run in one immediate transaction. With the busy timeout, the
    // second process waits until the first commits, so the two transactions run one after the
    // other.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int op = 0; op < kMixedOps; ++op) {
        const int i = int(random.bounded(kRecords));
        const QByteArray key = label(i).toUtf8();
        if (int(random.bounded(100)) < kReplacePercent) {
            const QByteArray data = record(i + op).toUtf8();
            sqlite3_bind_blob(update, 1, key.constData(), int(key.size()), SQLITE_STATIC);
            sqlite3_bind_blob(update, 2, data.constData(), int(data.size()), SQLITE_STATIC);
            if (sqlite3_step(update) != SQLITE_DONE)
                return 1;
            sqlite3_reset(update);
        } else {
            sqlite3_bind_blob(select, 1, key.constData(), int(key.size()), SQLITE_STATIC);
            if (sqlite3_step(select) != SQLITE_ROW)
                return 1;
            sqlite3_reset(select);
        }
    }
    // The commit result decides the exit code, and twoWorkers treats a nonzero code as a failure.
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(select);
    sqlite3_finalize(update);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}

// Starts this program twice in worker mode, with seeds 1 and 2 on the same file, and times from
// the first start until both have finished. waitForFinished(-1) waits without a limit.
Timing twoWorkers(const QString &kind, const QString &path)
{
    const QString self = QCoreApplication::applicationFilePath();
    QProcess a, b;
    return seconds([&] {
        a.start(self, {"--worker", kind, path, "1"});
        b.start(self, {"--worker", kind, path, "2"});
        check(a.waitForFinished(-1) && b.waitForFinished(-1), "workers");
        check(a.exitCode() == 0 && b.exitCode() == 0, "worker exit");
    });
}

// Converts seconds to microseconds per operation, for example 2.5 s over 100 000 records gives
// 25.00 us/op. A ratio above 1 means the cache took longer than the floor.
void print(const char *what, Timing cache, Timing floor, int ops)
{
    std::printf("%-34s %7.2f / %7.2f us/op   floor %7.2f / %7.2f us/op   ratio %5.2f / %5.2f\n", what,
                cache.wall * 1e6 / ops, cache.cpu * 1e6 / ops, floor.wall * 1e6 / ops, floor.cpu * 1e6 / ops,
                cache.wall / floor.wall, cache.cpu / floor.cpu);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Worker mode needs exactly five arguments: the program, "--worker", the kind, the path and
    // the seed.
    if (args.size() == 5 && args.at(1) == QLatin1String("--worker"))
        return worker(args.at(2), args.at(3), args.at(4).toUInt());

    QTemporaryDir dir;
    QStringList labelTexts, recordTexts;
    QList<QByteArray> labels, records;
    // All texts are built once, outside every timing, in both QString and UTF-8 form, so neither
    // side pays for conversion.
    for (int i = 0; i < kRecords; ++i) {
        labelTexts.append(label(i));
        recordTexts.append(record(i));
        labels.append(labelTexts.back().toUtf8());
        records.append(recordTexts.back().toUtf8());
    }
    int round = 0;
    // The counter is shared by every call, so each call yields a new name such as "floor-1.move"
    // or "cache-2.move", and each add round starts on an empty file.
    auto fresh = [&](const char *stem) {
        return QDir(dir.path()).filePath(QStringLiteral("%1-%2.move").arg(QLatin1String(stem)).arg(++round));
    };
    const QString floorFile = fresh("floor");
    const QString cacheFile = fresh("cache");

    std::printf("record cache: %d records of %d bytes, best of %d rounds; wall clock / CPU time\n", kRecords,
                kRecordSize, kRounds);
    // "--reads" times the reads alone (for a profiler).
    const bool readsOnly = args.contains(QStringLiteral("--reads"));
    if (readsOnly) {
        floorAdd(floorFile, labels, records);
        cacheAdd(cacheFile, true, labelTexts, recordTexts);
        const Timing floor = bestOf([&] { return seconds([&] { floorRead(floorFile, labels); }); });
        print("reads", bestOf([&] { return seconds([&] { cacheRead(cacheFile, false, labelTexts); }); }),
              floor, kRecords);
        print("reads under one LockFile",
              bestOf([&] { return seconds([&] { cacheRead(cacheFile, true, labelTexts); }); }), floor,
              kRecords);
        print("(plain SQLite, a transaction each)",
              bestOf([&] { return seconds([&] { floorRead(floorFile, labels, true); }); }), floor, kRecords);
        return 0;
    }
    const Timing floorAdds = bestOf([&] {
        const QString f = fresh("floor");
        return seconds([&] { floorAdd(f, labels, records); });
    });
    const Timing cacheAdds = bestOf([&] {
        const QString f = fresh("cache");
        return seconds([&] { cacheAdd(f, false, labelTexts, recordTexts); });
    });
    const Timing cacheLockedAdds = bestOf([&] {
        const QString f = fresh("cache");
        return seconds([&] { cacheAdd(f, true, labelTexts, recordTexts); });
    });
    const Timing floorEachAdds = bestOf([&] {
        const QString f = fresh("floor");
        return seconds([&] { floorAdd(f, labels, records, true); });
    });
    print("adds, one transaction each", cacheAdds, floorAdds, kRecords);
    print("(plain SQLite, a transaction each)", floorEachAdds, floorAdds, kRecords);
    print("adds under one LockFile", cacheLockedAdds, floorAdds, kRecords);

    // Fills the two files used by the reads and by the mixed load. The cache is filled under one
    // lock because it is the faster way to add.
    floorAdd(floorFile, labels, records);
    cacheAdd(cacheFile, true, labelTexts, recordTexts);
    qint64 floorBytes = 0, cacheChars = 0;
    const Timing floorReads =
        bestOf([&] { return seconds([&] { floorBytes = floorRead(floorFile, labels); }); });
    const Timing cacheReads =
        bestOf([&] { return seconds([&] { cacheChars = cacheRead(cacheFile, false, labelTexts); }); });
    check(floorBytes == cacheChars, "same records read");
    const Timing cacheLockedReads =
        bestOf([&] { return seconds([&] { cacheRead(cacheFile, true, labelTexts); }); });
    print("reads", cacheReads, floorReads, kRecords);
    print("reads under one LockFile", cacheLockedReads, floorReads, kRecords);
    const Timing floorEachReads =
        bestOf([&] { return seconds([&] { floorRead(floorFile, labels, true); }); });
    print("(plain SQLite, a transaction each)", floorEachReads, floorReads, kRecords);

    // The mixed load runs on the files filled above. Replaces keep the record count unchanged, so
    // both rounds see all 100 000 labels.
    const Timing floorMixed = bestOf([&] { return twoWorkers(QStringLiteral("sqlite"), floorFile); });
    const Timing cacheMixed = bestOf([&] { return twoWorkers(QStringLiteral("qccache"), cacheFile); });
    std::printf("mixed load: 2 processes x %d operations, %d%% replaces\n", kMixedOps, kReplacePercent);
    print("mixed reads and replaces", cacheMixed, floorMixed, 2 * kMixedOps);
    return 0;
}
