/*
 * These tests cover the report cache. ReportCachePath builds one file path per request under the
 * session's reports folder, cleaning each part so the path stays inside that folder.
 * WriteReportCache and ReadReportCache round-trip a collection as CR LF lines of key, comma and
 * value, and reading rejects files whose numbered rows do not match NUMBEROFROWS. CacheIsFresh and
 * FileAge judge a file's modification time against a policy, the session start and a given now.
 * DecideCacheUse combines these with the request parts, offline state and rows wanted.
 */
#include "reports/ReportCache.h"
#include "reports/ReportResponse.h"

#include "../support/TextPrinter.h"
#include "ReportTestText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qc;

namespace {

using test::led;

// The shared sample response, parsed into a report with header keys and two rows.
ReportCollectionPtr sampleReport()
{
    auto c = std::make_shared<ReportCollection>();
    ParseReportResponse(QString::fromUtf8(test::kSampleResponse), *c);
    return c;
}

class ReportCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Ends with a slash, like the session directory the retrieval object reads; one test also
        // passes it without the slash.
        m_session = m_dir.path() + "/session/";
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.path() + '/' + name;
        QFile file(path);
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Qt sets file times only on an open file, so the file is opened first.
    static void setModified(const QString &path, const QDateTime &when)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }

    QTemporaryDir m_dir;
    QString m_session;
};

// Local date and time, to the minute.
QDateTime at(int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace

TEST_F(ReportCacheTest, PathCleansEachLevel)
{
    struct Case
    {
        QStringList request; // user view, report, p2, p3, p4
        QString relative;
    };
    const Case cases[] = {
        {{" Sales ", "By/Region:1", "", "a*b", "?"}, "Sales/By_Region_1/p1/p2a_b/p3_"},
        {{"UV", "R", " x ", "<y>", "\\|"}, "UV/R/p1x/p2_y_/p3__"},
        {{"", "", "", "", ""}, "<empty>/<empty>/p1/p2/p3"},
        {{"  ", "R", "", "", ""}, "<empty>/R/p1/p2/p3"},
        {{".", "..", "", "", ""}, "<dot>/<dotdot>/p1/p2/p3"},
        {{"../../etc", "..", "..", "/", "."}, ".._.._etc/<dotdot>/p1../p2_/p3."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.relative.toStdString());
        const QString path =
            ReportCachePath(m_session, c.request[0], c.request[1], c.request[2], c.request[3], c.request[4]);
        EXPECT_EQ(path, m_session + "reports/" + c.relative + "/report.cac");
        // Building the path also creates its folder.
        EXPECT_TRUE(QFileInfo(path).dir().exists());
        const QString root = QFileInfo(m_session + "reports").canonicalFilePath();
        // Canonical paths are compared, so a link or dot segment that resolves elsewhere would not
        // count as inside.
        EXPECT_TRUE(QFileInfo(path).dir().canonicalPath().startsWith(root + '/'));
    }
}

TEST_F(ReportCacheTest, DistinctRequestsGetDistinctFiles)
{
    const QStringList requests[] = {
        {"A", "", "", "", ""},  {"", "A", "", "", ""},  {"A", "B", "", "", ""}, {"", "", "", "", ""},
        {"A", "", "B", "", ""}, {".", "", "", "", ""},  {"_", "", "", "", ""},  {"..", "", "", "", ""},
        {"A", "", "", "B", ""}, {"A", "", "", "", "B"},
    };
    QSet<QString> paths;
    for (const QStringList &r : requests)
        paths.insert(ReportCachePath(m_session, r[0], r[1], r[2], r[3], r[4]));
    EXPECT_EQ(paths.size(), qsizetype(std::size(requests)));
    // Every one of these requests gets a non-empty path.
    EXPECT_FALSE(paths.contains(QString()));
}

TEST_F(ReportCacheTest, PathReusesAFolderSpelledInAnotherCase)
{
    const QString lower = ReportCachePath(m_session, "sales", "north", "", "", "");
    EXPECT_EQ(ReportCachePath(m_session, "SALES", "North", "", "", ""), lower);
    EXPECT_EQ(ReportCachePath(m_session.chopped(1), "SALES", "North", "", "", ""), lower);
}

TEST_F(ReportCacheTest, PathNeverLeadsOutOfTheSession)
{
    const QString outside = m_dir.path() + "/outside";
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(m_session + "reports"));
    ASSERT_TRUE(QFile::link(outside, m_session + "reports/EVIL"));
    EXPECT_EQ(ReportCachePath(m_session, "EVIL", "R", "", "", ""), QString());
    EXPECT_TRUE(QDir(outside).isEmpty());

    // No folder can be made: no path.
    writeFile("plain", "x");
    // A session path beneath a regular file cannot hold folders, so the result is empty; an empty
    // session path also gives an empty result.
    EXPECT_EQ(ReportCachePath(m_dir.path() + "/plain/", "A", "B", "", "", ""), QString());
    EXPECT_EQ(ReportCachePath(QString(), "A", "B", "", "", ""), QString());
}

TEST_F(ReportCacheTest, WriteThenReadGivesTheReportBack)
{
    const ReportCollectionPtr report = sampleReport();
    const QString path = ReportCachePath(m_session, "SALES", "BYREGION", "NORTH", "2026", "Q1");
    ASSERT_TRUE(WriteReportCache(path, report));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Split on LF so the CR left at each line's end can be checked; the empty piece after the
    // final CR LF gives the trailing empty key.
    const QList<QByteArray> lines = bytes.split('\n');
    QList<QByteArray> keys;
    for (const QByteArray &line : lines) {
        if (!line.isEmpty()) {
            EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
        }
        // A row's key is its number: the text before the first comma.
        keys.append(line.left(line.indexOf(',')));
    }
    EXPECT_EQ(keys, (QList<QByteArray>{"STARTPARMS",
                                       "STARTLABELS",
                                       "DESCRIPTION",
                                       "REPORTNAME",
                                       "COLUMNLIST",
                                       "NEXTSTARTKEY",
                                       "NUMBEROFROWS",
                                       "COLUMNUDD",
                                       "COLUMNFORMAT",
                                       "KEYLOCATION",
                                       "ICONLOCATION",
                                       "DBLCLICKLOCATION",
                                       "COLUMNHIDDEN",
                                       "COLUMNJUSTIFICATION",
                                       "COMMANDSTRING",
                                       "NEWLINE",
                                       "DEFAULTWIDTHS",
                                       "TITLE",
                                       "1",
                                       "2",
                                       ""}));
    // Values are written as UTF-8, so separators and the non-ASCII letter take two bytes each,
    // unlike the single-byte older format read below.
    EXPECT_TRUE(bytes.contains("\r\n1,\xC2\x81North\xC2\x81"
                               "1,200\xC2\x81K1\r\n"));
    EXPECT_TRUE(bytes.contains("2,\xC2\x81S\xC3\xBC"
                               "d"));

    const ReportCollectionPtr back = ReadReportCache(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rows(), report->rows());
    for (const QString &key : report->header().keys()) {
        SCOPED_TRACE(key.toStdString());
        // BUTTONS is not written to the file, so it is absent after reading.
        if (key == "BUTTONS") {
            EXPECT_FALSE(back->contains(key));
        } else {
            EXPECT_EQ(back->value(key), report->value(key));
        }
    }
}

TEST_F(ReportCacheTest, MissingKeysStayMissing)
{
    auto report = std::make_shared<ReportCollection>();
    report->set("TITLE", "T");
    report->set("NUMBEROFROWS", "1");
    report->appendRow(led({"a,b", "c"}));
    const QString path = m_dir.path() + "/r.cac";
    ASSERT_TRUE(WriteReportCache(path, report));
    const ReportCollectionPtr back = ReadReportCache(path);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->contains("DESCRIPTION"));
    // Only the two header keys that were set come back; row 1 is kept apart from the header.
    EXPECT_EQ(back->header().keys(), (QStringList{"NUMBEROFROWS", "TITLE"}));
    EXPECT_EQ(back->value("1"), led({"a,b", "c"}));

    // A CR LF inside a value cannot end its line early.
    report->set("TITLE", "two\r\nlines");
    report->set("1", "x\r\n2,forged");
    ASSERT_TRUE(WriteReportCache(path, report));
    const ReportCollectionPtr again = ReadReportCache(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->value("TITLE"), QString("two\nlines"));
    // CR LF inside values is written so that each key keeps one line and reads back as LF. A
    // forged "2," line therefore does not become row 2, and NUMBEROFROWS stays 1, so the read is
    // accepted.
    EXPECT_EQ(again->rows(), QStringList{"x\n2,forged"});

    // A null report, or a folder that does not exist, makes writing fail without creating a file.
    EXPECT_FALSE(WriteReportCache(m_dir.path() + "/r2.cac", nullptr));
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/r2.cac"));
    EXPECT_FALSE(WriteReportCache(m_dir.path() + "/no/such/dir/r.cac", report));
}

TEST_F(ReportCacheTest, OlderFilesAreWindows1252)
{
    const QString path = writeFile("old.cac", "TITLE,Caf\xE9\r\nNUMBEROFROWS,1\r\n1,\x81"
                                              "a\x81"
                                              "b\r\n");
    const ReportCollectionPtr back = ReadReportCache(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value("TITLE"), QString::fromUtf8("Café"));
    EXPECT_EQ(back->value("1"), led({"a", "b"}));
}

TEST_F(ReportCacheTest, DamagedFilesAreNotTrusted)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool whole;
    };
    const Case cases[] = {
        {"whole", "NUMBEROFROWS,2\r\n1,a\r\n2,b\r\n", true},
        {"no rows", "TITLE,t\r\nNUMBEROFROWS,0\r\n", true},
        {"lines without a comma are skipped", "junk\r\nNUMBEROFROWS,1\r\n\r\n1,a\r\n", true},
        {"a repeated key does not stop the reading", "TITLE,1\r\nTITLE,2\r\nNUMBEROFROWS,1\r\n1,a\r\n", true},
        {"fewer rows", "NUMBEROFROWS,3\r\n1,a\r\n2,b\r\n", false},
        {"more rows", "NUMBEROFROWS,1\r\n1,a\r\n2,b\r\n", false},
        {"cut inside the last line", "NUMBEROFROWS,2\r\n1,a\r\n2,b", false},
        {"row out of sequence", "NUMBEROFROWS,2\r\n1,a\r\n3,b\r\n", false},
        {"row repeated", "NUMBEROFROWS,2\r\n1,a\r\n1,b\r\n", false},
        {"row zero", "NUMBEROFROWS,1\r\n0,a\r\n", false},
        {"not a number", "NUMBEROFROWS,two\r\n1,a\r\n2,b\r\n", false},
        {"negative", "NUMBEROFROWS,-1\r\n", false},
        {"no row count", "TITLE,t\r\n", false},
        {"empty", "", false},
        {"LF lines", "NUMBEROFROWS,1\n1,a\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportCollectionPtr read = ReadReportCache(writeFile("d.cac", c.bytes));
        EXPECT_EQ(bool(read), c.whole);
    }
    const ReportCollectionPtr repeated = ReadReportCache(writeFile("r.cac", cases[3].bytes));
    ASSERT_TRUE(repeated);
    // For a repeated key the first value is kept.
    EXPECT_EQ(repeated->value("TITLE"), QString("1"));
    EXPECT_EQ(repeated->value("1"), QString("a"));
    EXPECT_FALSE(ReadReportCache(m_dir.path() + "/missing.cac"));
}

TEST_F(ReportCacheTest, RefreshPolicies)
{
    const QString path = writeFile("fresh.cac", "NUMBEROFROWS,0\r\n");
    const QDateTime sessionStart = at(2026, 3, 2, 9); // a Monday
    struct Case
    {
        const char *name;
        QString policy;
        QDateTime modified, now;
        bool fresh;
    };
    const Case cases[] = {
        {"always", "ALWAYS", at(2026, 3, 2, 10), at(2026, 3, 2, 10, 1), false},
        {"session: written after the start", "SESSION", at(2026, 3, 2, 9, 30), at(2026, 3, 2, 11), true},
        {"session: same day, before the start", "session", at(2026, 3, 2, 8), at(2026, 3, 2, 11), false},
        {"session with prompt: never asks", "SESSIONASK", at(2025, 1, 1, 8), at(2026, 3, 2, 11), true},
        {"weekly: Monday night to Sunday", "WEEKLY", at(2026, 3, 2, 23, 30), at(2026, 3, 8, 23, 59), true},
        {"weekly: Monday night to next Monday", "WEEKLY", at(2026, 3, 2, 23, 30), at(2026, 3, 9, 0, 1),
         false},
        {"monthly: last day to the first", "MONTHLY", at(2026, 1, 31, 23), at(2026, 2, 1, 0, 30), false},
        {"monthly: first day to the last", "MONTHLY", at(2026, 2, 1, 0, 1), at(2026, 2, 28, 23), true},
        {"3 days: two midnights", "3", at(2026, 3, 2, 23), at(2026, 3, 4, 1), true},
        {"3 days: three midnights", "3", at(2026, 3, 2, 23), at(2026, 3, 5, 1), false},
        {"1 day: same day", " 1 ", at(2026, 3, 2, 0, 1), at(2026, 3, 2, 23, 59), true},
        {"0 days", "0", at(2026, 3, 2, 10), at(2026, 3, 2, 10, 1), false},
        {"unknown word", "HOURLY", at(2026, 3, 2, 10), at(2026, 3, 2, 10, 1), false},
        {"negative", "-1", at(2026, 3, 2, 10), at(2026, 3, 2, 10, 1), false},
        {"empty", "", at(2026, 3, 2, 10), at(2026, 3, 2, 10, 1), false},
        {"dated after today", "WEEKLY", at(2026, 3, 5, 10), at(2026, 3, 2, 10), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setModified(path, c.modified);
        EXPECT_EQ(CacheIsFresh(path, c.policy, sessionStart, c.now), c.fresh);
    }
    // A missing file is never fresh, even under SESSIONASK.
    EXPECT_FALSE(CacheIsFresh(m_dir.path() + "/missing.cac", "SESSIONASK", sessionStart));
}

TEST_F(ReportCacheTest, FileAgeCountsCalendarBoundaries)
{
    const QString path = writeFile("age.cac", "x");
    setModified(path, at(2026, 1, 31, 23, 59));
    EXPECT_EQ(FileAge(path, 'd', at(2026, 2, 1, 0, 1)), 1);
    EXPECT_EQ(FileAge(path, 'D', at(2026, 3, 1, 0, 1)), 29);
    EXPECT_EQ(FileAge(path, 'm', at(2026, 2, 1, 0, 1)), 1);
    EXPECT_EQ(FileAge(path, 'm', at(2027, 1, 1, 0, 1)), 12);
    EXPECT_EQ(FileAge(path, 'm', at(2026, 1, 1, 0, 1)), 0);
    EXPECT_EQ(FileAge(path, 'y', at(2027, 1, 1, 0, 1)), 0);
    EXPECT_EQ(FileAge(m_dir.path() + "/missing", 'd', at(2027, 1, 1, 0, 1)), 0);
}

TEST_F(ReportCacheTest, UseDecision)
{
    const QStringList request = {"GQUA", "sales", "byregion", "north", "2026", "q1"};
    const QString path =
        ReportCachePath(m_session, request[1], request[2], request[3], request[4], request[5]);
    const QDateTime sessionStart = at(2026, 3, 2, 9);
    const QDateTime now = at(2026, 3, 2, 12);

    CacheDecision none = DecideCacheUse(path, request, "SESSION", sessionStart, false, 1, now);
    EXPECT_FALSE(none.cached);
    EXPECT_TRUE(none.markForWriting);
    // Without a path there is nowhere to write.
    EXPECT_FALSE(DecideCacheUse(QString(), request, "SESSION", sessionStart, true, 1, now).markForWriting);

    auto report = sampleReport();
    // A next start key marks the cache incomplete, so it serves at most the two rows it holds; a
    // request for 100 is fetched, even offline.
    report->set("NEXTSTARTKEY", "K3");
    ASSERT_TRUE(WriteReportCache(path, report));
    struct Case
    {
        const char *name;
        QStringList request;
        QDateTime modified;
        bool offline;
        qsizetype rowsWanted;
        bool served;
    };
    const QDateTime fresh = at(2026, 3, 2, 10);
    const QDateTime stale = at(2026, 3, 1, 10);
    const Case cases[] = {
        {"fresh", request, fresh, false, 2, true},
        {"stale", request, stale, false, 2, false},
        {"stale but offline", request, stale, true, 2, true},
        {"more rows wanted than cached", request, fresh, false, 100, false},
        {"more rows wanted, offline", request, fresh, true, 100, false},
        {"blank parameters as the echo has them",
         {"GQUA", "SALES ", "BYREGION", " NORTH", "2026", "Q1"},
         fresh,
         false,
         2,
         true},
        {"another report in the same file",
         {"GQUA", "SALES", "BY/REGION", "NORTH", "2026", "Q1"},
         fresh,
         false,
         2,
         false},
        {"another p4", {"GQUA", "SALES", "BYREGION", "NORTH", "2026", "Q2"}, fresh, true, 2, false},
        {"a short request", {"GQUA", "SALES"}, fresh, false, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setModified(path, c.modified);
        const CacheDecision d =
            DecideCacheUse(path, c.request, "SESSION", sessionStart, c.offline, c.rowsWanted, now);
        EXPECT_EQ(bool(d.cached), c.served);
        // Whenever the cache is not served, the fetched report is marked for writing.
        EXPECT_EQ(d.markForWriting, !c.served);
        if (d.cached) {
            EXPECT_EQ(d.cached->rows(), report->rows());
        }
    }

    // A complete cached report serves however many rows are wanted.
    report->set("NEXTSTARTKEY", "");
    ASSERT_TRUE(WriteReportCache(path, report));
    setModified(path, fresh);
    EXPECT_TRUE(DecideCacheUse(path, request, "SESSION", sessionStart, false, 100, now).cached);

    // A damaged file is fetched again, even offline.
    QFile file(path);
    // Cutting the last five bytes damages the final row line, so the file is not served even under
    // SESSIONASK while offline.
    ASSERT_TRUE(file.resize(file.size() - 5));
    EXPECT_FALSE(DecideCacheUse(path, request, "SESSIONASK", sessionStart, true, 1, now).cached);
}
