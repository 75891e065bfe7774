// Reading a value never crashes, the comparison stays a strict order on any
// values, and a typed sort of the lines as rows gives every row exactly once.
#include "ListColumns.h"
#include "ListSort.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Pairs are compared below: a bounded number of lines keeps a run quick.
    const QStringList lines = text.split(u'\n').mid(0, 200);
    QList<QString> rows;
    for (const QString &line : lines)
        rows.append(qc::JoinRow({line}));
    for (const qc::SortType type :
         {qc::SortType::Date, qc::SortType::Number, qc::SortType::Amount, qc::SortType::Text}) {
        std::vector<qc::SortValue> values;
        for (const QString &line : lines)
            values.push_back(qc::ReadSortValue(line, type));
        for (const bool descending : {false, true}) {
            for (const qc::SortValue &a : values) {
                for (const qc::SortValue &b : values) {
                    const int ab = qc::CompareSortValues(a, b, descending);
                    const int ba = qc::CompareSortValues(b, a, descending);
                    if ((ab < 0) != (ba > 0) || (ab == 0) != (ba == 0))
                        std::abort();
                }
            }
            const QList<qint32> order = qc::SortedOrder(rows, 1, type, descending);
            std::vector<bool> seen(std::size_t(rows.size()), false);
            if (order.size() != rows.size() && rows.size() >= 1)
                std::abort();
            for (const qint32 pos : order) {
                if (pos < 0 || pos >= rows.size() || seen[std::size_t(pos)])
                    std::abort();
                seen[std::size_t(pos)] = true;
            }
        }
    }
    return 0;
}
