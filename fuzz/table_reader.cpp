// Feeds arbitrary bytes to the table reader, then through the store: open with
// and without unique keys, save, open again. Whatever the bytes, nothing may
// crash and a saved table must read back with the same number of records. Bytes
// with a NUL also take a save through the merge of another program's changes.
#include "stores/TableFileReader.h"
#include "stores/clsDataServer.h"
#include "stores/clsFiledata.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace qcws;

namespace {

const QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A store on the work directory whose clock every record is younger than, so
// that a save drops none.
std::unique_ptr<clsDataServer> youngStore()
{
    auto server = std::make_unique<clsDataServer>(TablePathPolicy({workDir().path()}));
    server->setClock([] { return QDateTime(QDate(100, 1, 1), QTime(0, 0)); });
    return server;
}

void roundTrip(const QString &path, const QByteArray &bytes, bool unique)
{
    if (!writeFile(path, bytes))
        return;
    const auto server = youngStore();
    const QString h = server->dbOpenTable(path, unique);
    if (h.isEmpty())
        return;
    const qint32 count = server->GetRecordCount(h);
    if (!server->dbCloseTable(h, 99))
        abort();
    const QString again = server->dbOpenTable(path, unique);
    if (again.isEmpty() || server->GetRecordCount(again) != count)
        abort();
}

// A table open on `mine` while another program saved `theirs` over its file:
// the save takes the other's changes in, and what it writes opens again.
void mergeTrip(const QString &path, const QByteArray &mine, const QByteArray &theirs, bool unique)
{
    if (!writeFile(path, mine))
        return;
    const auto server = youngStore();
    const QString h = server->dbOpenTable(path, unique);
    if (h.isEmpty() || !writeFile(path, theirs))
        return;
    if (!server->dbCloseTable(h, 99) || server->dbOpenTable(path, unique).isEmpty())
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
    // Bytes with a NUL are two files: the table as opened, and as another program saved it.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        mergeTrip(path, bytes.first(nul), bytes.sliced(nul + 1), data[size - 1] & 1);

    if (writeFile(path, bytes)) {
        clsFiledata reader;
        reader.Openfile(path);
        for (int guard = 0; !reader.isEOF() && guard < 100000; ++guard) {
            (void)reader.getfield(QStringLiteral("KEY"));
            reader.MoveNext();
        }
    }
    return 0;
}
