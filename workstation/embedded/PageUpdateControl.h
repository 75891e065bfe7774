#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QuorUpdt;

// The update control as a host page's script reaches it ("QuorUpdt" on the
// web channel). Each page window has its own control. Only the program's own
// pages get anything: a call from any other page does nothing and answers
// false, and an outcome reaches the page only while one of ours is shown.
class PageUpdateControl : public QObject
{
    Q_OBJECT
public:
    using Maker = std::function<std::unique_ptr<QuorUpdt>()>;

    // ownPage tells whether the page now shown may use the control; make gives
    // the control when first needed (nullptr: the program has no session yet).
    PageUpdateControl(std::function<bool()> ownPage, Maker make, QObject *parent = nullptr);
    ~PageUpdateControl() override;

    Q_INVOKABLE bool SetQuorPreference(const QString &thePreference, const QString &theValue);
    Q_INVOKABLE bool GetQuorPreference(const QString &thePreference);
    // Starts one operation on the session named (the active one when empty);
    // its outcome comes as UpdateDone. False when it could not start.
    Q_INVOKABLE bool Execute(const QString &fileName, const QString &recordKey, const QString &mode,
                             const QString &updateList, const QString &serverName);
    Q_INVOKABLE bool isBusy() const;

Q_SIGNALS:
    void UpdateDone(bool status, const QVariant &responseForm);

private:
    QuorUpdt *control();

    std::function<bool()> m_ownPage;
    Maker m_make;
    std::unique_ptr<QuorUpdt> m_control;
};
