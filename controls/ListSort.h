#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <atomic>
#include <functional>
#include <optional>

// Sorting the report list's rows by one column, without a window: the column
// type from its format, the typed readings of a value, and the permutation of
// load positions a sort gives. Everything here works on an immutable copy of
// the rows, so it can run off the interface thread.
namespace qc {

enum class SortType
{
    Text,
    Date,
    Number,
    Amount
};

// A format containing "DATE" sorts as dates, "NUM" as numbers, "AMNT" as amounts.
SortType SortTypeOfFormat(const QString &format);

// A date (and time) as seconds on one scale; nullopt when it is no date.
// Accepted: Y-M-D, M/D/Y (D/M/Y when M/D/Y is no valid date),
// D-MMM-Y, MMM D Y, with "-", "/", "." or blanks, two- or four-digit years,
// an optional time H:MM[:SS] [AM|PM] ("A.M." and "P.M." too); or a time alone.
// DDMMMYYYY without separators ("04JAN2027") reads as 04-JAN-2027.
std::optional<qint64> ParseListDate(QStringView value);
// A plain number: sign, digits with "," grouping, decimals, exponent; a
// trailing "-" or parentheses mean negative. nullopt for anything else and
// for values that are not finite.
std::optional<double> ParseListNumber(QStringView value);
// An amount: the number before the last "/" ("12.50/USD" is 12.5).
std::optional<double> ParseListAmount(QStringView value);

// One value's sort reading: empty, a valid number (dates as seconds), or bad.
struct SortValue
{
    enum Kind : qint8
    {
        Empty,
        Valid,
        Bad
    };
    Kind kind = Empty;
    double number = 0;
};
SortValue ReadSortValue(QStringView value, SortType type);

// The ordering of two typed values, ties left to the caller (load position).
// Ascending: empty values first, then valid ones by value, then bad ones;
// descending: valid ones by falling value, then bad ones, then empty ones.
// Returns <0, 0 or >0; never fails on any input.
int CompareSortValues(const SortValue &a, const SortValue &b, bool descending);

// Sorts the rows (separator-led row strings, in load order) by field `field`
// (1-based) and returns the display order: load positions in their new order.
// Equal values keep their load order either way. Text sorts ignore case.
// progress (may be empty) gets 0..100; a set cancel flag ends the work early
// with an empty result.
using SortProgress = std::function<void(int percent)>;
QList<qint32> SortedOrder(const QList<QString> &rows, int field, SortType type, bool descending,
                          const std::atomic<bool> *cancel = nullptr, const SortProgress &progress = {});

} // namespace qc
