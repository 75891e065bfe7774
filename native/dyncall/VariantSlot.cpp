/*
 * Keeps one QVariant in a function-local static; storeVariant overwrites it and storedVariant
 * returns it by value.
 */
#include "dyncall/VariantSlot.h"

namespace zek {

namespace {

QVariant &slot()
{
    static QVariant value;
    return value;
}

} // namespace

void storeVariant(const QVariant &value)
{
    slot() = value;
}

QVariant storedVariant()
{
    return slot();
}

} // namespace zek
