/*
 * Stores list column widths through the data server component. Each read or write first asks the
 * server for the "gridconfig" table handle, then either reads the "ColWidths" values of a key or
 * adds a record holding the new text. A failed or empty handle makes read return "" and makes
 * write do nothing.
 */
#include "ListWidthStore.h"

#include "ControlsLog.h"

#include <QStringList>

namespace qc {

namespace {
const QString kField = QStringLiteral("ColWidths");
}

QString DataServerWidthStore::table() const
{
    const CallResult handle = m_server.call(QStringLiteral("GetTable"), {QStringLiteral("gridconfig")});
    return handle.ok() ? handle.value.toString() : QString();
}

QString DataServerWidthStore::read(const QString &key)
{
    const QString handle = table();
    if (handle.isEmpty())
        return {};
    const CallResult values = m_server.call(QStringLiteral("dbGetValues"), {handle, key, kField});
    const QStringList list = values.ok() ? values.value.toStringList() : QStringList();
    // When the server returns several values, only the last one is used. A failed call or an empty
    // list reads as "".
    return list.isEmpty() ? QString() : list.constLast();
}

void DataServerWidthStore::write(const QString &key, const QString &widths)
{
    const QString handle = table();
    if (handle.isEmpty())
        return;
    const CallResult added =
        m_server.call(QStringLiteral("dbAddRecord"), {handle, key, QStringList{kField}, QStringList{widths}});
    if (!added.ok() || !added.value.toBool())
        qCWarning(lcControls) << "column widths not stored under" << key;
}

QString WidthKey(const QString &kind, const QString &userView, const QString &report)
{
    // For example, kind "A", user view "B" and an empty report give "PLAB.".
    return QStringLiteral("PL") + kind + userView + (report.isEmpty() ? QStringLiteral(".") : report);
}

} // namespace qc
