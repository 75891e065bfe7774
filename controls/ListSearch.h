#pragma once

#include <QString>
#include <QStringView>

namespace qc {

class ReportListModel;

// True when text occurs in value (anywhere, or as a whole word: not touching a
// letter, digit or "_" on either side), with or without regard to case. An
// empty text is found in every value.
bool SearchMatches(QStringView value, QStringView text, bool wholeWord, bool matchCase);

// Finding and filtering the list's rows. The column option names what is
// searched: "" the row's text, "All Columns" the whole row (every field), a
// shown column's header that column's value; a name that is no shown header
// searches the row's text.
class ListSearch
{
public:
    static inline const QString kAllColumns = QStringLiteral("All Columns");

    ListSearch(const ReportListModel &model, const QString &text, const QString &column, bool wholeWord,
               bool matchCase);

    bool matches(int displayRow) const;
    bool matchesLoadPosition(qsizetype loadPos) const;
    // The first matching display row from `from` to the end; -1 when none.
    int findFrom(int from) const;

private:
    const ReportListModel &m_model;
    QString m_text;
    int m_field = -1; // -1: the whole row string
    bool m_wholeWord = false;
    bool m_matchCase = false;
};

} // namespace qc
