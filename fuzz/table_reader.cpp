// Feeds arbitrary bytes to the table reader, then through the store: open with
// and without unique keys, save, open again. Whatever the bytes, nothing may
// crash and a saved table must read back with the same number of records.
#include "TableFileReader.h"
#include "clsDataServer.h"
#include "clsFiledata.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using namespace qcws;

namespace {

const QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

void roundTrip(const QString &path, const QByteArray &bytes, bool unique)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(bytes);
    f.close();

    clsDataServer server(TablePathPolicy({workDir().path()}));
    // Every record is younger than this clock, so a save drops none.
    server.setClock([] { return QDateTime(QDate(100, 1, 1), QTime(0, 0)); });
    const QString h = server.dbOpenTable(path, unique);
    if (h.isEmpty())
        return;
    const qint32 count = server.GetRecordCount(h);
    if (!server.dbCloseTable(h, 99))
        abort();
    const QString again = server.dbOpenTable(path, unique);
    if (again.isEmpty() || server.GetRecordCount(again) != count)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TableReadResult parsed = TableFileReader::parse(bytes);
    // The reader keeps the text as UTF-8 (a valid file as it was, less nothing
    // but its byte-order mark): it must say what the program's decoding says.
    zek::TextLayout layout;
    const QByteArray decoded = zek::decodeFileText(bytes, &layout).toUtf8();
    const QByteArray &text = *parsed.content.text;
    if (parsed.content.layout.legacy != layout.legacy || parsed.content.layout.crlf != layout.crlf ||
        parsed.content.layout.utf8Bom != layout.utf8Bom ||
        (text != decoded && text != QByteArray("\xEF\xBB\xBF") + decoded))
        abort();

    const QString path = QDir(workDir().path()).filePath(QStringLiteral("fuzz.txt"));
    // One key option per input (saves are the slow part): the last byte picks it.
    roundTrip(path, bytes, size > 0 && (data[size - 1] & 1));

    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(bytes);
        f.close();
        clsFiledata reader;
        reader.Openfile(path);
        for (int guard = 0; !reader.isEOF() && guard < 100000; ++guard) {
            (void)reader.getfield(QStringLiteral("KEY"));
            reader.MoveNext();
        }
    }
    return 0;
}
