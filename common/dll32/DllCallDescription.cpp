/*
 * Turns a table file in the work directory into one dynamic library call. ReadDllCallDescription
 * reads the file's header and records into a udd → value collection. DescribeDllCall derives the
 * library, function, argument list, count and return mode from its @-keys. RunServerDllCall chains
 * the two and hands the request to DynamicCaller. Missing or unreadable input flows through as
 * empty values rather than stopping the call.
 */
#include "dll32/DllCallDescription.h"

#include "dyncall/DynamicCaller.h"
#include "files/FileRoutines.h"
#include "lists/ListRoutines.h"
#include "postdata/PostDataDecoder.h"

#include <QDir>
#include <QStringTokenizer>

namespace qc {

namespace {

// Rejects an empty stem and any stem holding "/", ".." or a NUL character; RunServerDllCall then
// reads nothing.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1String("..")) &&
           !name.contains(QChar(0));
}

// Blank or non-numeric text counts as 0, so a missing @PARAMCOUNT gives no parameters and a
// missing @CONCATSTART gives the plain layout.
int numberOf(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

KeyedCollection<QString> ReadDllCallDescription(const QString &path)
{
    KeyedCollection<QString> description;
    QString text;
    if (!ReadWholeFile(path, text))
        return description;
    KeyedCollection<int> columns;
    bool haveHeader = false;
    bool firstLine = true;
    for (QStringView line : QStringTokenizer(text, u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only the very first line may be a "#" version line; a "#" line further down is read as
        // the header or as a record.
        if (firstLine && line.startsWith(u'#')) {
            firstLine = false;
            continue;
        }
        firstLine = false;
        if (!haveHeader) {
            columns = HeaderColumns(line.toString());
            haveHeader = true;
            continue;
        }
        const QStringList values = SplitList(line.toString());
        // HeaderColumns gives 1-based positions, and a field absent from the header gets 0 from
        // value(), so a missing field or a short record yields "".
        const auto item = [&](const char *field) {
            const int at = columns.value(QLatin1String(field));
            return at >= 1 && at <= values.size() ? values.at(at - 1) : QString();
        };
        const QString udd = item("udd").trimmed();
        // add keeps the first row of equal udd keys, with case ignored; rows with a blank udd are
        // skipped, empty lines included.
        if (!udd.isEmpty())
            description.add(udd, item("value"));
    }
    return description;
}

DllCallRequest DescribeDllCall(const KeyedCollection<QString> &description)
{
    DllCallRequest request;
    request.dllName = description.value(QStringLiteral("@DLLNAME"));
    request.functionName = description.value(QStringLiteral("@FUNCTIONNAME"));
    request.count = numberOf(description.value(QStringLiteral("@PARAMCOUNT")));
    const QString returnType = description.value(QStringLiteral("@RETURNTYPE")).trimmed();
    // The type is trimmed and compared without regard to case; any other return type leaves mode
    // at 0.
    if (returnType.compare(QLatin1String("BUFFERANDSIZE"), Qt::CaseInsensitive) == 0)
        request.mode = 2;
    else if (returnType.compare(QLatin1String("BUFFERONLY"), Qt::CaseInsensitive) == 0)
        request.mode = 1;

    const auto parameter = [&](qsizetype i) {
        return description.value(QLatin1String("@P") + QString::number(i));
    };
    QString list(kFieldSeparator);
    const int concatStart = numberOf(description.value(QStringLiteral("@CONCATSTART")));
    // Plain layout: with count 2 the text becomes separator P1 separator P2 separator, and the
    // final append adds one more separator.
    if (concatStart <= 0) {
        for (int i = 1; i <= request.count; ++i)
            list += parameter(i) + kFieldSeparator;
    } else {
        // Parameters from concatStart on run together into the last argument.
        for (qsizetype i = 1; i <= description.size(); ++i) {
            // With @CONCATSTART 3 the text becomes separator P1 separator P2 separator P3P4…,
            // because a separator follows only items before concatStart. The loop runs to the
            // number of entries in the description, not to @PARAMCOUNT, and each @P key that is
            // absent adds "".
            list += parameter(i);
            if (i < concatStart)
                list += kFieldSeparator;
        }
    }
    request.arguments = list + kFieldSeparator;
    return request;
}

QString RunServerDllCall(const QString &workDir, const QString &stem, zek::DynamicCaller &caller)
{
    // A rejected stem gives an empty description, and the call is still made with empty library
    // and function names, count 0 and mode 0.
    const KeyedCollection<QString> description =
        isPlainName(stem) ? ReadDllCallDescription(QDir(workDir).filePath(stem + QLatin1String(".txt")))
                          : KeyedCollection<QString>();
    const DllCallRequest request = DescribeDllCall(description);
    return caller.call(request.dllName, request.functionName, request.arguments, request.count, request.mode);
}

} // namespace qc
