#pragma once

#include "components/Component.h"

#include <QHash>
#include <QString>

namespace qc {

// Where the list keeps column widths: records of the "gridconfig" table, one
// text ("ColWidths") per key.
class ListWidthStore
{
public:
    virtual ~ListWidthStore() = default;
    // The stored text, or "" when there is no record.
    virtual QString read(const QString &key) = 0;
    virtual void write(const QString &key, const QString &widths) = 0;
};

// The session's local table store, called by name.
class DataServerWidthStore : public ListWidthStore
{
public:
    explicit DataServerWidthStore(Component dataServer) : m_server(std::move(dataServer)) {}
    QString read(const QString &key) override;
    void write(const QString &key, const QString &widths) override;

private:
    QString table() const;
    Component m_server;
};

// Keys of the two width records of a report: "PL" + kind + user view + report ("." when empty).
QString WidthKey(const QString &kind, const QString &userView, const QString &report);

} // namespace qc
