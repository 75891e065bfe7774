#include "dyncall/DynamicCaller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zek::DynamicCaller;
using zek::LibraryLocator;

namespace {

const QString kLibrary = QStringLiteral("libqccalltarget.so");

DynamicCaller programCaller()
{
    return DynamicCaller(LibraryLocator({QStringLiteral(QC_PROGRAM_DIR)}));
}

// "|p1|p2|...|pn|" and the text the target writes for it.
QString listOf(int n)
{
    QString list = QStringLiteral("|");
    for (int i = 1; i <= n; ++i)
        list += QStringLiteral("p%1|").arg(i);
    return list;
}

QString joined(int n)
{
    QStringList parts;
    for (int i = 1; i <= n; ++i)
        parts << QStringLiteral("p%1").arg(i);
    return QStringLiteral("[%1]").arg(n) + parts.join(QLatin1Char(','));
}

} // namespace

TEST(DynamicCallerTest, PassesEveryCountInEveryMode)
{
    DynamicCaller caller = programCaller();
    for (int n = 0; n <= 10; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_join%1").arg(n), listOf(n), n, 2),
                  joined(n) + QStringLiteral("#1000"));
        EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_fill%1").arg(n), listOf(n), n, 1), joined(n));
        EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_record%1").arg(n), listOf(n), n, 0), QString());
        EXPECT_EQ(caller.call(kLibrary, QStringLiteral("last_record"), QString(), 0, 2), joined(n));
    }
}

TEST(DynamicCallerTest, ArgumentWithoutClosingSeparatorIsEmpty)
{
    DynamicCaller caller = programCaller();
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_fill2"), QStringLiteral("|a|b|"), 2, 1),
              QStringLiteral("[2]a,b"));
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_fill2"), QStringLiteral("|a|b"), 2, 1),
              QStringLiteral("[2]a,"));
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_fill3"), QString(), 3, 1), QStringLiteral("[3],,"));
}

TEST(DynamicCallerTest, FieldSeparatorListAndUtf8Arguments)
{
    DynamicCaller caller = programCaller();
    const QString list = QStringLiteral("\u0081Müller\u0081x|y\u0081");
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_fill2"), list, 2, 1),
              QStringLiteral("[2]Müller,x|y"));
}

TEST(DynamicCallerTest, CountOrModeOutOfRangeCallsNothing)
{
    DynamicCaller caller = programCaller();
    caller.call(kLibrary, QStringLiteral("call_record1"), QStringLiteral("|before|"), 1, 0);
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_record1"), listOf(11), 11, 0), QString());
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_record1"), QStringLiteral("|x|"), 1, 3), QString());
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_record1"), QStringLiteral("|x|"), -1, 0), QString());
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("last_record"), QString(), 0, 2),
              QStringLiteral("[1]before"));
}

TEST(DynamicCallerTest, ResultBufferIsEmptiedAndBounded)
{
    DynamicCaller caller = programCaller();
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("fill_whole_buffer"), QString(), 0, 2),
              QString(DynamicCaller::kResultSize, QLatin1Char('x')));
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_record0"), QString(), 0, 0), QString());
}

TEST(DynamicCallerTest, MissingFunctionOrLibraryIsReported)
{
    DynamicCaller caller = programCaller();
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("no_such_function"), QString(), 0, 0),
              QStringLiteral("Function no_such_function not found in DLL libqccalltarget.so"));
    EXPECT_TRUE(caller.call(QStringLiteral("libnothere.so"), QStringLiteral("f"), QString(), 0, 0)
                    .startsWith(QStringLiteral("DLL load failure on libnothere.so Error Code = 2 (")));
    EXPECT_TRUE(caller.call(QString(), QString(), QString(), 0, 0)
                    .startsWith(QStringLiteral("DLL load failure on  Error Code = 2 (")));
}

TEST(DynamicCallerTest, WindowsNameFindsTheSharedObject)
{
    DynamicCaller caller = programCaller();
    EXPECT_EQ(caller.call(QStringLiteral("QCCALLTARGET.DLL"), QStringLiteral("call_fill1"),
                          QStringLiteral("|z|"), 1, 1),
              QStringLiteral("[1]z"));
}

TEST(DynamicCallerTest, NamesWithPathsAreRefused)
{
    DynamicCaller caller = programCaller();
    const QString absolute = QStringLiteral(QC_PROGRAM_DIR "/") + kLibrary;
    for (const QString &name :
         QStringList{absolute, QStringLiteral("../bin/") + kLibrary, QStringLiteral("..") + kLibrary,
                     QStringLiteral("sub\\") + kLibrary}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(caller.call(name, QStringLiteral("call_fill0"), QString(), 0, 1)
                        .startsWith(QLatin1String("DLL load failure on ") + name +
                                    QLatin1String(" Error Code = 13 (")));
    }
}

TEST(DynamicCallerTest, OnlyTheGivenDirectoriesAreSearched)
{
    QTemporaryDir extra, empty;
    ASSERT_TRUE(QFile::copy(QStringLiteral(QC_PROGRAM_DIR "/") + kLibrary,
                            extra.filePath(QStringLiteral("libextra.so"))));

    DynamicCaller withExtra(LibraryLocator({empty.path(), extra.path()}));
    EXPECT_EQ(withExtra.call(QStringLiteral("libextra.so"), QStringLiteral("call_fill1"),
                             QStringLiteral("|e|"), 1, 1),
              QStringLiteral("[1]e"));

    DynamicCaller withoutExtra(LibraryLocator({empty.path()}));
    EXPECT_TRUE(
        withoutExtra.call(QStringLiteral("libextra.so"), QStringLiteral("call_fill1"), QString(), 1, 1)
            .startsWith(QStringLiteral("DLL load failure on libextra.so Error Code = 2")));
}

TEST(DynamicCallerTest, SplitArguments)
{
    struct Case
    {
        QString list;
        int count;
        QStringList expected;
    };
    const Case cases[] = {
        {QString(), 2, {QString(), QString()}},
        {QStringLiteral("|a|b|"), 3, {QStringLiteral("a"), QStringLiteral("b"), QString()}},
        {QStringLiteral("|a||b|"), 3, {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("|a|b"), 2, {QStringLiteral("a"), QString()}},
        {QStringLiteral("|a|b|c|"), 1, {QStringLiteral("a")}},
        {QStringLiteral("^"), 1, {QString()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        EXPECT_EQ(DynamicCaller::splitArguments(c.list, c.count), c.expected);
    }
}
