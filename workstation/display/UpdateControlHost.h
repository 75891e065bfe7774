#pragma once

#include "screen/ScreenWindow.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QuorUpdt;

// The main window's one update control: starts it for a caller and hands the
// outcome to that caller, and fetches the includes of host pages that are not
// cached yet (the rule's page through the outline editor, written to the
// include's cache file and filled into the active screen window).
class UpdateControlHost : public QObject
{
    Q_OBJECT
public:
    using OwnerForm = std::function<void(bool status, const QVariant &responseForm)>;
    using Maker = std::function<std::unique_ptr<QuorUpdt>()>;
    using ActiveWindow = std::function<ScreenWindow *()>;

    // make gives the control when it is first needed (nullptr: none can be made).
    UpdateControlHost(Maker make, ActiveWindow activeWindow, QObject *parent = nullptr);
    ~UpdateControlHost() override;

    // Sets the control's file name, record key, update list and mode for the
    // session named, runs it, and hands its UpdateDone to ownerForm. False
    // when no control can be made.
    bool SetupQuorUpdate(const QString &updFile, const QString &updKey, const QString &updMode,
                         const QString &updList, const QString &sessionName, OwnerForm ownerForm);
    bool bQuorUpdtBusy() const { return m_busy; }
    void fetchInclude(ScreenWindow &window, const HTMLType &include);
    QuorUpdt *control() const { return QuorUpdt1.get(); }

private:
    void onUpdateDone(bool status, const QVariant &responseForm);
    void includeFetched(bool status, const QVariant &responseForm);

    Maker m_make;
    ActiveWindow m_activeWindow;
    std::unique_ptr<QuorUpdt> QuorUpdt1;
    bool m_busy = false;
    OwnerForm m_owner;
    HTMLType m_include;
    QString m_includeSession;
    QString m_includeSessionDir;
};
