#pragma once

#include <QVariant>

namespace zek {

// One process-wide value kept for a later reader (store_variant/get_variant).
// The slot holds its own copy, so the value outlives whoever stored it.
void storeVariant(const QVariant &value);
QVariant storedVariant();

} // namespace zek
