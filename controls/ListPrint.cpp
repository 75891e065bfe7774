/*
 * Turns the list's columns and rows into an HTML table and saves it to a fresh file in a given
 * directory. It prints such a file either through a print preview dialog or straight to a PDF.
 * Columns flagged with newline "Y" merge the next printed column into their own cell, in both the
 * header and every row.
 */
#include "ListPrint.h"

#include "ControlsLog.h"
#include "files/FileRoutines.h"

#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace qc {

namespace {

bool isYes(const QString &flag)
{
    return flag.trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

// Each group lists the columns of one printed cell.
QList<QList<int>> cellGroups(const QList<ListColumn> &columns)
{
    // Example: A is shown with newline "Y", B is not shown and C is shown. The included columns
    // are A and C, and A pulls C into its cell, giving one group {A, C}. The pulled column is the
    // next included one, not the next in the list.
    QList<int> included;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).shown || isYes(columns.at(i).newline))
            included.append(int(i));
    }
    QList<QList<int>> groups;
    bool pullNext = false;
    for (int i : std::as_const(included)) {
        if (pullNext && !groups.isEmpty())
            groups.last().append(i);
        else
            groups.append(QList<int>{i});
        pullNext = isYes(columns.at(i).newline);
    }
    return groups;
}

bool loadDocument(const QString &htmlPath, QTextDocument &document)
{
    QString html;
    if (!ReadWholeFile(htmlPath, html))
        return false;
    document.setHtml(html);
    return true;
}

} // namespace

QString ListPrintHtml(const QString &title, const QList<ListColumn> &columns, const QList<QStringList> &rows)
{
    const QList<QList<int>> groups = cellGroups(columns);
    QString html =
        QStringLiteral("<html>\n<TITLE>") + title.toHtmlEscaped() + QStringLiteral("</TITLE>\n") +
        QStringLiteral("<body bgcolor=FFFFFF>\n<TABLE cellpadding=2 cellspacing=2 width=100%>\n<tr>");
    for (const QList<int> &group : groups) {
        QString names;
        for (int c : group)
            names += columns.at(c).name;
        // Names of grouped columns are joined with no separator in between.
        html += QStringLiteral("<td valign=top><b>") + names.toHtmlEscaped() + QStringLiteral("</b></td>");
    }
    html += QStringLiteral("</tr>\n");
    for (const QStringList &fields : rows) {
        html += QStringLiteral("<tr>");
        for (const QList<int> &group : groups) {
            QString values;
            for (int c : group)
                values += fields.value(columns.at(c).field - 1);
            html += QStringLiteral("<td valign=top><font size=2>") + values.toHtmlEscaped() +
                    QStringLiteral("</font></td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</TABLE>\n</body>\n</html>\n");
    return html;
}

QString ListPrintTitle(const QString &description, const QString &command, const QString &report)
{
    if (!description.trimmed().isEmpty())
        return description;
    return command + QStringLiteral(" of ") + report;
}

QString WritePrintFile(const QString &dir, const QString &html)
{
    if (dir.isEmpty())
        return {};
    const QDir folder(dir);
    for (int n = 1; n < 100000; ++n) {
        QFile file(folder.filePath(QStringLiteral("plist") + QString::number(n) + QStringLiteral(".htm")));
        // NewOnly: a name another list took meanwhile is passed over, never overwritten.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Opening failed on an existing name, so the next number is tried; any other failure,
            // such as a missing folder, ends the search.
            if (file.exists())
                continue;
            break;
        }
        const QByteArray bytes = html.toUtf8();
        if (file.write(bytes) != bytes.size()) {
            // A short write leaves no partial file behind.
            file.remove();
            break;
        }
        return file.fileName();
    }
    qCWarning(lcControls) << "print file not written in" << dir;
    return {};
}

bool PreviewListPrinter::print(const QString &htmlPath, QWidget *parent)
{
    QTextDocument document;
    if (!loadDocument(htmlPath, document))
        return false;
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, parent);
    // The lambda captures the local document by reference; it stays valid because exec() blocks
    // until the dialog closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &document,
                     [&document](QPrinter *p) { document.print(p); });
    preview.exec();
    return true;
}

bool PdfListPrinter::print(const QString &htmlPath, QWidget *)
{
    QTextDocument document;
    if (!loadDocument(htmlPath, document))
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_pdfPath);
    document.print(&printer);
    // Success is judged by the PDF file existing after printing.
    return QFile::exists(m_pdfPath);
}

} // namespace qc
