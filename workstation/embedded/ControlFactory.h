#pragma once

#include "screen/EmbeddedControlFactory.h"

#include <QStringList>
#include <functional>
#include <memory>

class ExplorerTree;
class Gqua;
class QuorUpdt;
class ScreenSession;

namespace qc {
class Components;
}

// Makes the program's controls for host pages: the report list and the
// hierarchy tree, talking to their session through the program's own
// automation object.
class ControlFactory : public EmbeddedControlFactory
{
public:
    // components gives the program's component set (none yet: no control is made);
    // fileRoots are the folders a page's "file:" list may be read from.
    ControlFactory(std::function<qc::Components *()> components, std::function<QStringList()> fileRoots);

    QWidget *create(const QString &className, const QVariantMap &parameters, EmbeddedControlHost &host,
                    QWidget *parent) override;
    QObject *createPageUpdateControl(std::function<bool()> ownPage, QObject *parent) override;
    QObject *createPageBridge(std::function<bool()> ownPage, QObject *parent) override;

    // Sets each parameter on the property of that name (case-insensitive),
    // converted to its type; unknown names are left out. Returns the names set.
    static QStringList applyParameters(QObject &control, const QVariantMap &parameters);
    // A report retrieval object for a page's applet; none before the program has its components.
    std::unique_ptr<Gqua> makeReport() const;
    // The main window's update control; none before the program has its components.
    std::unique_ptr<QuorUpdt> makeUpdateControl() const;
    // The main window's hierarchy control, working for the session the operator is in.
    std::unique_ptr<ExplorerTree> makeExplorer(std::function<ScreenSession *()> session) const;

private:
    QWidget *makeList(const QVariantMap &parameters, EmbeddedControlHost &host, QWidget *parent);
    QWidget *makeTree(const QVariantMap &parameters, EmbeddedControlHost &host, QWidget *parent);

    std::function<qc::Components *()> m_components;
    std::function<QStringList()> m_fileRoots;
};
