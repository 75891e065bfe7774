#pragma once

#include "screen/EmbeddedControlFactory.h"

#include <QStringList>
#include <functional>
#include <memory>

class Gqua;

namespace qc {
class Components;
}

// Makes the program's controls for host pages: the report list, talking to its
// session through the program's own automation object.
class ControlFactory : public EmbeddedControlFactory
{
public:
    // components gives the program's component set (none yet: no control is made);
    // fileRoots are the folders a page's "file:" list may be read from.
    ControlFactory(std::function<qc::Components *()> components, std::function<QStringList()> fileRoots);

    QWidget *create(const QString &className, const QVariantMap &parameters, EmbeddedControlHost &host,
                    QWidget *parent) override;
    QObject *createPageBridge(std::function<bool()> ownPage, QObject *parent) override;

    // Sets each parameter on the property of that name (case-insensitive),
    // converted to its type; unknown names are left out. Returns the names set.
    static QStringList applyParameters(QObject &control, const QVariantMap &parameters);
    // A report retrieval object for a page's applet; none before the program has its components.
    std::unique_ptr<Gqua> makeReport() const;

private:
    QWidget *makeList(const QVariantMap &parameters, EmbeddedControlHost &host, QWidget *parent);

    std::function<qc::Components *()> m_components;
    std::function<QStringList()> m_fileRoots;
};
