/*
 * Makes the update control lazily on the first call from an own page and forwards each call to it.
 * Every invokable except isBusy checks ownPage first, and each outcome is checked again when it
 * arrives.
 */
#include "PageUpdateControl.h"

#include "QuorUpdt.h"

PageUpdateControl::PageUpdateControl(std::function<bool()> ownPage, Maker make, QObject *parent)
    : QObject(parent), m_ownPage(std::move(ownPage)), m_make(std::move(make))
{
}

PageUpdateControl::~PageUpdateControl() = default;

QuorUpdt *PageUpdateControl::control()
{
    // If make gives nullptr nothing is kept, and the next call tries again.
    if (!m_control && m_make) {
        m_control = m_make();
        if (m_control) {
            connect(m_control.get(), &QuorUpdt::UpdateDone, this, [this](bool status, const QVariant &form) {
                // The page that asked may be gone: another page gets nothing of it.
                if (m_ownPage())
                    Q_EMIT UpdateDone(status, form);
            });
        }
    }
    return m_control.get();
}

bool PageUpdateControl::SetQuorPreference(const QString &thePreference, const QString &theValue)
{
    QuorUpdt *c = m_ownPage() ? control() : nullptr;
    return c && c->SetQuorPreference(thePreference, theValue);
}

bool PageUpdateControl::GetQuorPreference(const QString &thePreference)
{
    QuorUpdt *c = m_ownPage() ? control() : nullptr;
    return c && c->GetQuorPreference(thePreference);
}

bool PageUpdateControl::Execute(const QString &fileName, const QString &recordKey, const QString &mode,
                                const QString &updateList, const QString &serverName)
{
    QuorUpdt *c = m_ownPage() ? control() : nullptr;
    if (!c)
        return false;
    // All five properties are set before Execute starts the operation.
    c->setQuorServerName(serverName);
    c->setQuorFileName(fileName);
    c->setQuorRecordKey(recordKey);
    c->setQuorUpdateMode(mode);
    c->setQuorUpdateList(updateList);
    c->Execute();
    return true;
}

bool PageUpdateControl::isBusy() const
{
    // False before any control was made; unlike the other calls it does not ask ownPage.
    return m_control && m_control->isBusy();
}
