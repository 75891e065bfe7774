#pragma once

#include "lists/KeyedCollection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace qc {

// What the update control reads of a host's answer, taken from its tagged
// form data: the message lines, the scalar fields, the tables and the
// word-wrap blocks, each in the order the answer gave them.
struct RuleAnswer
{
    struct Table
    {
        QString name;
        QStringList columns;      // column UDDs, "NAME-COLUMN()" or without "()"
        QList<QStringList> lines; // cells in column order
        // The column's index, compared without case and without a trailing "()".
        qsizetype column(const QString &udd) const;
    };

    QStringList messages;
    QList<QPair<QString, QString>> scalars;
    QList<Table> tables;
    QList<QPair<QString, QString>> wordWraps;

    // A scalar field's value, found without regard to case.
    std::optional<QString> scalar(const QString &udd) const;
    // The first table with that column.
    const Table *tableWithColumn(const QString &udd) const;

    // The record collection of the response form: every scalar by its UDD,
    // every table line by line, each cell keyed by its column UDD less "()" +
    // "(" line ")", every word-wrap block by its name with "~" taken out.
    KeyedCollection<QString> record() const;
    // The same entries as one text: S key S value for each.
    QString recordText() const;
};

// How an answer's message lines end an operation of the mode: status, and
// whether the answer is a completed review that goes on to the write decision.
// Without message lines only "REVIEWHTML" succeeds; otherwise the last line
// that says something decides, except that a completed review (or open) ends
// the search at once unless the mode is "FORCE", "REVIEWONLY" or a clip get.
struct AnswerStatus
{
    bool status = false;
    bool reviewed = false;
};
AnswerStatus answerStatus(const QStringList &messages, const QString &mode);

// The write decision after a review answer. The result is the update data of
// the "FORCE" request that writes, or nullopt when nothing is to be written.
//
// "ONLYIFEMPTY" and "IFNOTFOUND" decide pair by pair: the pairs written are
// those whose field is empty (respectively does not yet contain the value); a
// UDD the record lacks writes nothing. "INSERTROW" makes room for a new line n
// (lines from n on move down); "APPENDROW" adds a line after the last. The
// lists built here always use character 127.
std::optional<QString> updateToWrite(const QString &mode, const RuleAnswer &answer,
                                     const QString &updateList);

} // namespace qc
