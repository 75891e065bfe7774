/*
 * Matches a search text against the list's rows. SearchMatches tests one value, ListSearch picks
 * the field to test once at construction, and each check maps a display row to a load position
 * through the model before reading that field from the stored row string.
 */
#include "ListSearch.h"

#include "ReportListModel.h"

namespace qc {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

bool SearchMatches(QStringView value, QStringView text, bool wholeWord, bool matchCase)
{
    if (text.isEmpty())
        return true;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Each occurrence is tried in turn, restarting one past the last start, so in whole-word mode
    // "cat" in "cats cat" fails at 0 (followed by "s") and succeeds at 5.
    for (qsizetype at = value.indexOf(text, 0, cs); at >= 0; at = value.indexOf(text, at + 1, cs)) {
        if (!wholeWord)
            return true;
        const qsizetype end = at + text.size();
        if ((at == 0 || !isWordChar(value.at(at - 1))) && (end == value.size() || !isWordChar(value.at(end))))
            return true;
    }
    return false;
}

ListSearch::ListSearch(const ReportListModel &model, const QString &text, const QString &column,
                       bool wholeWord, bool matchCase)
    : m_model(model), m_text(text), m_wholeWord(wholeWord), m_matchCase(matchCase)
{
    const QString name = column.trimmed();
    // "All Columns" in any case leaves m_field at -1, so the whole row string is searched.
    if (name.compare(kAllColumns, Qt::CaseInsensitive) == 0)
        return;
    // The row's text unless a shown column has that header.
    m_field = model.shownColumn(0) ? model.shownColumn(0)->field : 0;
    for (int c = 0; c < model.columnCount() && !name.isEmpty(); ++c) {
        if (model.shownColumn(c)->name.compare(name, Qt::CaseInsensitive) == 0) {
            m_field = model.shownColumn(c)->field;
            break;
        }
    }
}

bool ListSearch::matchesLoadPosition(qsizetype loadPos) const
{
    const QString &row = m_model.rowString(loadPos);
    const QStringView value = m_field < 0 ? QStringView(row) : RowField(row, m_field);
    return SearchMatches(value, m_text, m_wholeWord, m_matchCase);
}

bool ListSearch::matches(int displayRow) const
{
    const qsizetype pos = m_model.loadPosition(displayRow);
    // A display row with no load position (a negative one) does not match.
    return pos >= 0 && matchesLoadPosition(pos);
}

int ListSearch::findFrom(int from) const
{
    for (int row = std::max(0, from); row < m_model.rowCount(); ++row) {
        if (matches(row))
            return row;
    }
    return -1;
}

} // namespace qc
