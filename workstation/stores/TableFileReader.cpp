#include "TableFileReader.h"

#include "DelimitedList.h"
#include "StoredLine.h"

#include <QFile>
#include <cstring>

namespace qcws::TableFileReader {

TableReadStatus readBytes(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TableReadStatus::CannotOpen;
    if (file.size() > kMaxFileBytes)
        return TableReadStatus::TooLarge;
    // Read as much as is there, never a buffer sized by the limit.
    *bytes = file.readAll();
    if (bytes->size() > kMaxFileBytes) // a file that grew meanwhile
        return TableReadStatus::TooLarge;
    return TableReadStatus::Ok;
}

TableReadResult readFile(const QString &path)
{
    QByteArray bytes;
    if (const TableReadStatus status = readBytes(path, &bytes); status != TableReadStatus::Ok) {
        TableReadResult result;
        result.status = status;
        return result;
    }
    return parse(bytes);
}

namespace {

constexpr QByteArrayView kBom("\xEF\xBB\xBF");

bool isContinuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// UTF-8 as the decoder accepts it: no overlong forms, no surrogates, nothing
// above U+10FFFF, no cut sequence. Runs of ASCII go eight bytes at a time.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();
    while (p < end) {
        for (quint64 word; end - p >= 8; p += 8) {
            std::memcpy(&word, p, sizeof(word));
            if (word & 0x8080808080808080ULL)
                break;
        }
        if (p == end)
            break;
        const uchar c = *p;
        const qsizetype left = end - p;
        if (c < 0x80) {
            ++p;
        } else if (c < 0xC2) { // a continuation byte, or the lead of an overlong form
            return false;
        } else if (c < 0xE0) {
            if (left < 2 || !isContinuation(p[1]))
                return false;
            p += 2;
        } else if (c < 0xF0) {
            if (left < 3 || !isContinuation(p[1]) || !isContinuation(p[2]))
                return false;
            if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0)) // overlong, surrogate
                return false;
            p += 3;
        } else if (c < 0xF5) {
            if (left < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3]))
                return false;
            if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90)) // overlong, above U+10FFFF
                return false;
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

// The file as UTF-8 and where its text starts. A valid UTF-8 file is kept as it
// is; anything else is decoded as the program decodes every file and encoded again.
std::shared_ptr<const QByteArray> utf8Text(const QByteArray &bytes, zek::TextLayout &layout, qsizetype &start)
{
    QByteArrayView view(bytes);
    start = view.startsWith(kBom) ? kBom.size() : 0;
    view = view.sliced(start);
    // A second mark would be dropped by the decoder: leave that to it.
    if (!view.startsWith(kBom) && isValidUtf8(view)) {
        layout = zek::TextLayout();
        layout.utf8Bom = start > 0;
        const qsizetype nl = view.indexOf('\n');
        layout.crlf = nl > 0 && view.at(nl - 1) == '\r';
        return std::make_shared<const QByteArray>(bytes);
    }
    start = 0;
    return std::make_shared<const QByteArray>(zek::decodeFileText(bytes, &layout).toUtf8());
}

// Lines of one UTF-16 unit that is not a lead letter are only a separator.
bool isMoreThanASeparator(QByteArrayView line)
{
    const uchar lead = uchar(line.front());
    const qsizetype charBytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A four-byte character is two UTF-16 units.
    const QChar first(lead);
    return line.size() > charBytes || charBytes == 4 || startsWithLeadLetter(QStringView(&first, 1));
}

} // namespace

TableReadResult parse(const QByteArray &bytes)
{
    TableReadResult result;
    TableFileContent &content = result.content;
    qsizetype start = 0;
    content.text = utf8Text(bytes, content.layout, start);
    const QByteArrayView text = QByteArrayView(*content.text);

    enum class Expect
    {
        FirstLine,
        Header,
        Records
    } expect = Expect::FirstLine;
    qsizetype pos = start;
    while (pos < text.size()) {
        const char *nl =
            static_cast<const char *>(std::memchr(text.data() + pos, '\n', size_t(text.size() - pos)));
        const qsizetype end = nl ? nl - text.data() : text.size();
        QByteArrayView line = text.sliced(pos, end - pos);
        pos = end + 1;
        // Every CR before the LF (or the end) belongs to the line end, as the
        // sequential reader takes it: a line the store writes back reads the same.
        while (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        switch (expect) {
        case Expect::FirstLine:
            if (line.startsWith('#')) {
                content.hasVersionLine = true;
                expect = Expect::Header;
                break;
            }
            [[fallthrough]];
        case Expect::Header:
            // A U+FEFF here is the line's first character; the file's own mark is already gone.
            content.header = StoredLine::text(line);
            expect = Expect::Records;
            break;
        case Expect::Records:
            if (isMoreThanASeparator(line))
                content.records.append({line.data() - text.data(), line.size()});
            break;
        }
    }
    result.status = expect == Expect::Records ? TableReadStatus::Ok : TableReadStatus::NoHeader;
    return result;
}

} // namespace qcws::TableFileReader
