/*
 * Tests zek::DynamicCaller against the CallTarget library built into QC_PROGRAM_DIR. A call names
 * a library, a function, a separated argument list, an argument count and a result mode from 0 to
 * 2. The library is searched only in the directories of a LibraryLocator. Failures come back as
 * fixed texts with a numeric code, while errorString and the "zek.dyncall" log give the reason.
 * LogCapture redirects Qt messages so the log can be checked.
 */
#include "dyncall/DynamicCaller.h"
#include "../support/TextPrinter.h"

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
    // Searches only the program directory, where the test library is built.
    return DynamicCaller(LibraryLocator({QStringLiteral(QC_PROGRAM_DIR)}));
}

// "|p1|p2|...|pn|" and the text the target writes for it.
QString listOf(int n)
{
    // Every argument is followed by its own closing "|", e.g. n = 2 gives "|p1|p2|" and n = 0 just
    // "|".
    QString list = QStringLiteral("|");
    for (int i = 1; i <= n; ++i)
        list += QStringLiteral("p%1|").arg(i);
    return list;
}

QString joined(int n)
{
    // Mirrors CallTarget's join: n = 2 gives "[2]p1,p2" and n = 0 gives "[0]".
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
        // In mode 2 the result ends in "#1000", the size the caller passed along with its buffer.
        EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_join%1").arg(n), listOf(n), n, 2),
                  joined(n) + QStringLiteral("#1000"));
        EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_fill%1").arg(n), listOf(n), n, 1), joined(n));
        // Mode 0 returns nothing. Its effect is read back through last_record, which takes a
        // buffer and size and so is called in mode 2.
        EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_record%1").arg(n), listOf(n), n, 0), QString());
        EXPECT_EQ(caller.call(kLibrary, QStringLiteral("last_record"), QString(), 0, 2), joined(n));
    }
}

TEST(DynamicCallerTest, ArgumentWithoutClosingSeparatorIsEmpty)
{
    DynamicCaller caller = programCaller();
    // An argument without a closing separator counts as empty: "|a|b" passes "a" and "", and a
    // null list for three arguments gives "[3],,".
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_fill2"), QStringLiteral("|a|b|"), 2, 1),
              QStringLiteral("[2]a,b"));
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_fill2"), QStringLiteral("|a|b"), 2, 1),
              QStringLiteral("[2]a,"));
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_fill3"), QString(), 3, 1), QStringLiteral("[3],,"));
}

TEST(DynamicCallerTest, FieldSeparatorListAndUtf8Arguments)
{
    DynamicCaller caller = programCaller();
    // A list starting with U+0081 uses that character as its separator, so "|" stays inside an
    // argument. The non-ASCII name comes back unchanged.
    const QString list = QStringLiteral("\u0081Müller\u0081x|y\u0081");
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_fill2"), list, 2, 1),
              QStringLiteral("[2]Müller,x|y"));
}

TEST(DynamicCallerTest, CountOrModeOutOfRangeCallsNothing)
{
    DynamicCaller caller = programCaller();
    // Stores "[1]before". The three calls that follow are out of range, and the unchanged record
    // at the end shows none of them reached the function.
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
    // fill_whole_buffer writes no closing zero, yet the result stops at kResultSize characters.
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("fill_whole_buffer"), QString(), 0, 2),
              QString(DynamicCaller::kResultSize, QLatin1Char('x')));
    // A mode-0 call returns empty right after the full buffer, so the result buffer is cleared
    // between calls.
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_record0"), QString(), 0, 0), QString());
}

// What the library writes to its log while a test runs.
class LogCapture
{
public:
    // Clears the shared lines and installs its handler; the destructor restores the previous one.
    // The lines are static because a Qt message handler is a plain function, so only one capture
    // should be alive at a time.
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QString text() const { return s_lines.join(QLatin1Char('\n')); }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        // Prefixes each message with its category, so the test can check the "zek.dyncall: "
        // start.
        s_lines << QString::fromLatin1(context.category) + QLatin1String(": ") + message;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

TEST(DynamicCallerTest, FailureTextsAreExactAndTheReasonGoesToTheLog)
{
    QTemporaryDir dir;
    QFile broken(dir.filePath(QStringLiteral("libbroken.so")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a shared object");
    broken.close();
    // The search directory holds the broken file and a copy of the real library. The absolute path
    // used below points to the program directory instead.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QC_PROGRAM_DIR "/") + kLibrary, dir.filePath(kLibrary)));
    const QString absolute = QStringLiteral(QC_PROGRAM_DIR "/") + kLibrary;

    struct Case
    {
        QString dll, function, result, reason;
    };
    // Codes seen here: 2 when no such library is found, including an empty name. 8 when the file
    // is not a loadable library. 13 for any name with path parts: absolute, "../", a leading "..",
    // or a backslash. A missing function gets its own text.
    const Case cases[] = {
        {QStringLiteral("libnothere.so"), QStringLiteral("f"),
         QStringLiteral("DLL load failure on libnothere.so Error Code = 2"), QStringLiteral("not found in")},
        {QString(), QString(), QStringLiteral("DLL load failure on  Error Code = 2"),
         QStringLiteral("no library named")},
        {QStringLiteral("libbroken.so"), QStringLiteral("f"),
         QStringLiteral("DLL load failure on libbroken.so Error Code = 8"), QStringLiteral("libbroken.so")},
        {absolute, QStringLiteral("call_fill0"),
         QStringLiteral("DLL load failure on ") + absolute + QStringLiteral(" Error Code = 13"),
         QStringLiteral("only a plain library file name")},
        {QStringLiteral("../bin/") + kLibrary, QStringLiteral("call_fill0"),
         QStringLiteral("DLL load failure on ../bin/libqccalltarget.so Error Code = 13"),
         QStringLiteral("only a plain library file name")},
        {QStringLiteral("..") + kLibrary, QStringLiteral("call_fill0"),
         QStringLiteral("DLL load failure on ..libqccalltarget.so Error Code = 13"),
         QStringLiteral("only a plain library file name")},
        {QStringLiteral("sub\\") + kLibrary, QStringLiteral("call_fill0"),
         QStringLiteral("DLL load failure on sub\\libqccalltarget.so Error Code = 13"),
         QStringLiteral("only a plain library file name")},
        {kLibrary, QStringLiteral("no_such_function"),
         QStringLiteral("Function no_such_function not found in DLL libqccalltarget.so"),
         QStringLiteral("no function named no_such_function")},
    };
    DynamicCaller caller(LibraryLocator({dir.path()}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dll.toStdString());
        LogCapture log;
        // Calls with no arguments in mode 1; only the returned failure text matters.
        EXPECT_EQ(caller.call(c.dll, c.function, QString(), 0, 1), c.result);
        EXPECT_TRUE(caller.errorString().contains(c.reason)) << caller.errorString().toStdString();
        EXPECT_TRUE(log.text().startsWith(QLatin1String("zek.dyncall: "))) << log.text().toStdString();
        EXPECT_TRUE(log.text().contains(c.reason)) << log.text().toStdString();
    }

    // A call that gets as far as the function forgets the last failure.
    EXPECT_EQ(caller.call(kLibrary, QStringLiteral("call_fill1"), QStringLiteral("|z|"), 1, 1),
              QStringLiteral("[1]z"));
    // After a call that reaches the function, errorString is empty again.
    EXPECT_EQ(caller.errorString(), QString());
}

TEST(DynamicCallerTest, WindowsNameFindsTheSharedObject)
{
    DynamicCaller caller = programCaller();
    // The Windows-style name finds libqccalltarget.so: case is ignored, and the "lib" prefix and
    // ".so" take the place of ".DLL".
    EXPECT_EQ(caller.call(QStringLiteral("QCCALLTARGET.DLL"), QStringLiteral("call_fill1"),
                          QStringLiteral("|z|"), 1, 1),
              QStringLiteral("[1]z"));
}

TEST(DynamicCallerTest, OnlyTheGivenDirectoriesAreSearched)
{
    QTemporaryDir extra, empty;
    ASSERT_TRUE(QFile::copy(QStringLiteral(QC_PROGRAM_DIR "/") + kLibrary,
                            extra.filePath(QStringLiteral("libextra.so"))));

    DynamicCaller withExtra(LibraryLocator({empty.path(), extra.path()}));
    // The directories are tried in turn, so the library in the second one is found after the empty
    // first.
    EXPECT_EQ(withExtra.call(QStringLiteral("libextra.so"), QStringLiteral("call_fill1"),
                             QStringLiteral("|e|"), 1, 1),
              QStringLiteral("[1]e"));

    DynamicCaller withoutExtra(LibraryLocator({empty.path()}));
    // With only the empty directory listed, the same name fails with code 2.
    EXPECT_EQ(withoutExtra.call(QStringLiteral("libextra.so"), QStringLiteral("call_fill1"), QString(), 1, 1),
              QStringLiteral("DLL load failure on libextra.so Error Code = 2"));
}

TEST(DynamicCallerTest, SplitArguments)
{
    struct Case
    {
        QString list;
        int count;
        QStringList expected;
    };
    // splitArguments always returns exactly count entries. Missing ones are empty and extra ones
    // are dropped, so "|a|b|c|" with count 1 gives only "a". An empty field in "|a||b|" is kept as
    // an empty entry, and "^" gives one empty argument.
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
