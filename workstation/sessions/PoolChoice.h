#pragma once

#include <QList>
class QString;

// Chooses a connection ID of a pool by weight: running totals of the IDs'
// weights, a draw r in [0, total), and the first ID whose running total is at
// least r. Returns a 1-based index, 0 for an empty pool.
int ChoosePoolIndex(const QList<int> &weights, double random01);

// A weight as the connection file gives it: absent means 25; a number is
// rounded to the nearest integer, halves to even.
int poolWeight(const QString &value);
