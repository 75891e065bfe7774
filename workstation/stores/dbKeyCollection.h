#pragma once

#include "dbRecord.h"

#include <QList>
#include <memory>

namespace qcws {

// The records of one key, oldest first in a table without unique keys; also the
// collection a lookup hands out.
class dbKeyCollection
{
public:
    QList<dbRecordPtr> Records;
};

using dbKeyCollectionPtr = std::shared_ptr<dbKeyCollection>;

} // namespace qcws
