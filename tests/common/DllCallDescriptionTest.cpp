/*
 * Tests the path from a description table to a library call. RunServerDllCall reads <stem>.txt
 * from the work directory, DescribeDllCall turns its keyed fields into a count, a mode and an
 * argument string, and DynamicCaller loads the named library from the program directory. Every
 * failure comes back as a "DLL load failure on <name> Error Code = <n>" string rather than as an
 * exception.
 */
#include "dll32/DllCallDescription.h"

#include "dyncall/DynamicCaller.h"
#include "postdata/PostDataDecoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qc;

namespace {

class DllCallDescriptionTest : public ::testing::Test
{
protected:
    // A description table as the host's library writes it: version line,
    // header, one record per key, field separator 129.
    void writeDescription(const QString &stem, const QList<QPair<QString, QString>> &rows)
    {
        // A version line and a header, then one row per key. Each row starts and ends with the
        // separator and holds the udd, the value and a LastTouched number.
        QString text = QStringLiteral("#DataServer Version: 1.1\n^udd^value^LastTouched^\n");
        for (const auto &row : rows)
            text += kFieldSeparator + row.first + kFieldSeparator + row.second + kFieldSeparator +
                    QStringLiteral("46000.5") + kFieldSeparator + QLatin1Char('\n');
        QFile f(m_work.filePath(stem + QStringLiteral(".txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    QTemporaryDir m_work;
    // Libraries are looked up only in the build's program directory.
    zek::DynamicCaller m_caller{zek::LibraryLocator({QStringLiteral(QC_PROGRAM_DIR)})};
};

} // namespace

TEST_F(DllCallDescriptionTest, ConcatStartJoinsTheRemainingParameters)
{
    // PARAMCOUNT 2 with CONCATSTART 2 joins P2 onward into the second argument, "twothreefour",
    // after "one". A row with a blank udd is ignored.
    writeDescription(QStringLiteral("call"), {{"@DLLNAME", "libqccalltarget.so"},
                                              {"@FUNCTIONNAME", "call_join2"},
                                              {"@PARAMCOUNT", "2"},
                                              {"@RETURNTYPE", "BufferAndSize"},
                                              {"@CONCATSTART", "2"},
                                              {"@P1", "one"},
                                              {"@P2", "two"},
                                              {"@P3", "three"},
                                              {"@P4", "four"},
                                              {"", "blank udd is skipped"}});
    EXPECT_EQ(RunServerDllCall(m_work.path(), QStringLiteral("call"), m_caller),
              QStringLiteral("[2]one,twothreefour#1000"));
}

TEST_F(DllCallDescriptionTest, DescribeWithoutConcatStart)
{
    KeyedCollection<QString> d;
    d.add(QStringLiteral("@PARAMCOUNT"), QStringLiteral("3"));
    d.add(QStringLiteral("@RETURNTYPE"), QStringLiteral("BUFFERONLY"));
    d.add(QStringLiteral("@P1"), QStringLiteral("a"));
    d.add(QStringLiteral("@P3"), QStringLiteral("c"));
    const DllCallRequest r = DescribeDllCall(d);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.mode, 1);
    const QString sep(kFieldSeparator);
    // A separator precedes each of the three parameters, a missing P2 is an empty field, and two
    // separators close the string. BUFFERONLY gives mode 1.
    EXPECT_EQ(r.arguments, sep + "a" + sep + sep + "c" + sep + sep);

    KeyedCollection<QString> other;
    // A count that is not a number gives 0, and STRING gives mode 0.
    other.add(QStringLiteral("@PARAMCOUNT"), QStringLiteral("two"));
    other.add(QStringLiteral("@RETURNTYPE"), QStringLiteral("STRING"));
    EXPECT_EQ(DescribeDllCall(other).count, 0);
    EXPECT_EQ(DescribeDllCall(other).mode, 0);
}

TEST_F(DllCallDescriptionTest, MissingOrUnsafeDescriptionIsALoadFailureForNoName)
{
    // A missing table, or a stem that climbs with "..", reports a load failure with an empty
    // library name, which leaves two spaces in the message.
    const QString noName = QStringLiteral("DLL load failure on  Error Code = 2");
    EXPECT_EQ(RunServerDllCall(m_work.path(), QStringLiteral("absent"), m_caller), noName);
    EXPECT_EQ(RunServerDllCall(m_work.path(), QStringLiteral("../call"), m_caller), noName);
}

TEST_F(DllCallDescriptionTest, LibraryOutsideTheProgramDirectoryIsRefused)
{
    // An absolute library path outside the program directory is refused. The message repeats the
    // name with code 13.
    writeDescription(QStringLiteral("evil"), {{"@DLLNAME", "/tmp/libevil.so"}, {"@FUNCTIONNAME", "f"}});
    EXPECT_EQ(RunServerDllCall(m_work.path(), QStringLiteral("evil"), m_caller),
              QStringLiteral("DLL load failure on /tmp/libevil.so Error Code = 13"));
}
