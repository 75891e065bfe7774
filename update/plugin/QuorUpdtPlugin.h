#pragma once

#include "components/ComponentPlugin.h"

#include <QObject>

// Makes the update control for its ProgID, for programs other than the
// workstation: the control finds the workstation through the registry.
class QuorUpdtPlugin : public QObject, public qc::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QcComponentPlugin_iid)
    Q_INTERFACES(qc::ComponentPlugin)
public:
    QStringList progIds() const override;
    QObject *createInstance(const QString &progId) override;
};
