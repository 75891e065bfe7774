#include "TableFileReader.h"

#include "DelimitedList.h"

#include <QFile>

namespace qcws::TableFileReader {

TableReadResult readFile(const QString &path)
{
    TableReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    if (file.size() > kMaxFileBytes) {
        result.status = TableReadStatus::TooLarge;
        return result;
    }
    // Read as much as is there, never a buffer sized by the limit.
    const QByteArray bytes = file.readAll();
    if (bytes.size() > kMaxFileBytes) { // a file that grew meanwhile
        result.status = TableReadStatus::TooLarge;
        return result;
    }
    return parse(bytes);
}

TableReadResult parse(const QByteArray &bytes)
{
    TableReadResult result;
    TableFileContent &content = result.content;
    content.text = std::make_shared<const QString>(zek::decodeFileText(bytes, &content.layout));
    const QString &text = *content.text;

    enum class Expect
    {
        FirstLine,
        Header,
        Records
    } expect = Expect::FirstLine;
    QStringView rest(text);
    while (!rest.isEmpty()) {
        const qsizetype nl = rest.indexOf(u'\n');
        QStringView line = nl < 0 ? rest : rest.first(nl);
        rest = nl < 0 ? QStringView() : rest.sliced(nl + 1);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        switch (expect) {
        case Expect::FirstLine:
            if (line.startsWith(u'#')) {
                content.hasVersionLine = true;
                expect = Expect::Header;
                break;
            }
            [[fallthrough]];
        case Expect::Header:
            content.header = line.toString();
            expect = Expect::Records;
            break;
        case Expect::Records:
            // A line that is only its separator holds no value.
            if (line.size() > 1 || startsWithLeadLetter(line))
                content.records.append({line.data() - text.constData(), line.size()});
            break;
        }
    }
    result.status = expect == Expect::Records ? TableReadStatus::Ok : TableReadStatus::NoHeader;
    return result;
}

} // namespace qcws::TableFileReader
