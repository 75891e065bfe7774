#pragma once

#include "ListColumns.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace qc {

// The printable page of a list: a table with one cell per cell group (a column
// whose NEWLINE flag is "Y" pulls the next one into its cell; "<HIDE>" columns
// are left out unless their own flag is "Y"). Names and values are escaped:
// row values are text, never markup.
// rows: each row's fields (field n at index n - 1), in display order.
QString ListPrintHtml(const QString &title, const QList<ListColumn> &columns, const QList<QStringList> &rows);
// The page's title: the description, else command + " of " + report.
QString ListPrintTitle(const QString &description, const QString &command, const QString &report);
// Writes html to "plist" + n + ".htm" in dir, n the first number not in use;
// the path, or "" when no file could be written.
QString WritePrintFile(const QString &dir, const QString &html);

// Prints a written page.
class ListPrinter
{
public:
    virtual ~ListPrinter() = default;
    virtual bool print(const QString &htmlPath, QWidget *parent) = 0;
};

// The operator's way: a print preview, from which the page goes to a printer or a PDF file.
class PreviewListPrinter : public ListPrinter
{
public:
    bool print(const QString &htmlPath, QWidget *parent) override;
};

// Straight to a PDF file.
class PdfListPrinter : public ListPrinter
{
public:
    explicit PdfListPrinter(QString pdfPath) : m_pdfPath(std::move(pdfPath)) {}
    bool print(const QString &htmlPath, QWidget *parent) override;

private:
    QString m_pdfPath;
};

} // namespace qc
