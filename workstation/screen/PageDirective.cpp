/*
 * Parses a page directive list into page name, frameset markup, close flag, layout, and frameset
 * name and option, and blanks the frame sources of frameset markup. parse reads fixed positions
 * from SplitList's items, with missing items counting as empty, and uses SESSION as the page name
 * when none is given. PrepareFramesetHtml upper-cases the frameset element and points every SRC
 * value at about:blank.
 */
#include "PageDirective.h"

#include "lists/ListRoutines.h"

PageDirective PageDirective::parse(const QString &directive)
{
    PageDirective d;
    // A directive under six characters is returned as default-constructed, without clearing plain.
    if (directive.size() < 6)
        return d;
    d.plain = false;
    const QStringList items = qc::SplitList(directive);
    const auto item = [&](int i) { return items.value(i).trimmed(); };
    d.pageName = item(0);
    d.framesetHtml = item(2);
    d.close = item(3).compare(QLatin1String("$CLOSE"), Qt::CaseInsensitive) == 0;
    d.layout = item(4);

    const QString frameset = item(1);
    const qsizetype tag = frameset.indexOf(QLatin1String("FRAMESET:"), 0, Qt::CaseInsensitive);
    if (tag >= 0) {
        // 9 is the length of "FRAMESET:"; e.g. "FRAMESET:MAIN:ROWS" gives the name MAIN and the
        // option ROWS, and "FRAMESET:MAIN" gives MAIN with no option.
        const QString rest = frameset.mid(tag + 9);
        if (!rest.trimmed().isEmpty()) {
            const qsizetype colon = rest.indexOf(QLatin1Char(':'));
            d.framesetName = colon < 0 ? rest : rest.left(colon);
            d.framesetOption = colon < 0 ? QString() : rest.mid(colon + 1);
        }
    }
    if (d.pageName.isEmpty() && !d.closesAllFloating())
        d.pageName = QStringLiteral("SESSION");
    return d;
}

bool PageDirective::closesAllFloating() const
{
    return pageName.compare(QLatin1String("*ALL"), Qt::CaseInsensitive) == 0 && close;
}

QString PrepareFramesetHtml(const QString &framesetHtml)
{
    const qsizetype start = framesetHtml.indexOf(QLatin1String("<frameset"), 0, Qt::CaseInsensitive);
    const QLatin1String closingTag("</frameset>");
    const qsizetype lastEnd = framesetHtml.lastIndexOf(closingTag, -1, Qt::CaseInsensitive);
    // Without an opening tag, or when the last closing tag comes before it, the markup is returned
    // unchanged.
    if (start < 0 || lastEnd < start)
        return framesetHtml;
    const qsizetype end = lastEnd + closingTag.size();
    // Only the element is upper-cased, so the SRC search matches any case; the text before and
    // after it keeps its case.
    QString element = framesetHtml.mid(start, end - start).toUpper();

    const QLatin1String blank("about:blank");
    qsizetype at = element.indexOf(QLatin1String("SRC"));
    while (at >= 0) {
        // at+4 steps over SRC and one more character, normally '='; for SRC="A.HTM" this lands on
        // the quote, which is then stepped past.
        qsizetype valueStart = at + 4;
        qsizetype valueEnd;
        if (valueStart < element.size() && element.at(valueStart) == QLatin1Char('"')) {
            ++valueStart;
            valueEnd = element.indexOf(QLatin1Char('"'), valueStart);
        } else {
            // An unquoted value ends at the first space or '>', whichever comes first.
            valueEnd = element.indexOf(QLatin1Char(' '), valueStart);
            const qsizetype close = element.indexOf(QLatin1Char('>'), valueStart);
            if (valueEnd < 0 || (close >= 0 && close < valueEnd))
                valueEnd = close;
        }
        // A value with no end stops the loop, leaving later sources as they are.
        if (valueStart > element.size() || valueEnd < 0)
            break;
        element.replace(valueStart, valueEnd - valueStart, blank);
        // The search resumes after the inserted text.
        at = element.indexOf(QLatin1String("SRC"), valueStart + blank.size());
    }
    return framesetHtml.left(start) + element + framesetHtml.mid(end);
}
