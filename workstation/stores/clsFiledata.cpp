#include "clsFiledata.h"

#include "DelimitedList.h"
#include "StoresLog.h"
#include "text/FileText.h"

#include <QStringDecoder>

namespace qcws {

namespace {

// Whether the whole file is UTF-8, decided before the first line is read so
// that every line is decoded the same way; read in pieces, never whole.
bool isUtf8File(QFile &file)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QByteArray chunk;
    while (!(chunk = file.read(1 << 16)).isEmpty()) {
        // decode() is lazy: only the conversion to QString does the work.
        const QString text = utf8.decode(chunk);
        if (utf8.hasError())
            return false;
    }
    return file.seek(0);
}

} // namespace

bool clsFiledata::readLine(QString *line)
{
    while (!m_file.atEnd()) {
        QByteArray bytes = m_file.readLine();
        if (bytes.isEmpty())
            return false;
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        if (bytes.isEmpty())
            continue;
        if (m_legacy) {
            *line = zek::decodeWindows1252(bytes);
        } else {
            *line = QString::fromUtf8(bytes);
            if (line->startsWith(QChar(0xFEFF)))
                line->remove(0, 1);
        }
        if (!line->isEmpty())
            return true;
    }
    return false;
}

void clsFiledata::Openfile(const QString &filepath)
{
    if (filepath.isEmpty())
        return;
    Closefile();
    m_file.setFileName(filepath);
    if (!m_file.open(QIODevice::ReadOnly)) {
        qCWarning(lcStores) << "cannot read" << filepath << ":" << m_file.errorString();
        return;
    }
    m_legacy = !isUtf8File(m_file);
    if (m_legacy && !m_file.seek(0)) {
        Closefile();
        return;
    }
    QString header;
    // The store's own files begin with a version line before the header.
    if (!readLine(&header) || (header.startsWith(u'#') && !readLine(&header))) {
        Closefile();
        return;
    }
    const QStringList names = splitDelimitedList(header.toUpper());
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!m_fields.contains(names.at(i)))
            m_fields.insert(names.at(i), int(i + 1));
    }
    m_eof = false;
    MoveNext();
}

void clsFiledata::MoveNext()
{
    if (m_eof)
        return;
    QString line;
    if (!readLine(&line)) {
        m_values.clear();
        m_eof = true;
        return;
    }
    m_values = splitDelimitedList(line);
}

QString clsFiledata::getfield(const QString &fieldname) const
{
    if (m_eof)
        return {};
    const int pos = m_fields.value(fieldname.toUpper(), 0);
    return pos >= 1 && pos <= m_values.size() ? m_values.at(pos - 1) : QString();
}

void clsFiledata::Closefile()
{
    if (m_file.isOpen())
        m_file.close();
    m_fields.clear();
    m_values.clear();
    m_legacy = false;
    m_eof = true;
}

} // namespace qcws
