#pragma once

#include "components/ComponentPlugin.h"

#include <QObject>

// Makes the sample applet for its ProgID.
class QcExitPlugin : public QObject, public qc::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QcComponentPlugin_iid)
    Q_INTERFACES(qc::ComponentPlugin)
public:
    QStringList progIds() const override;
    QObject *createInstance(const QString &progId) override;
};
