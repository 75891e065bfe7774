/*
 * Owns the update control, made on first use, and runs one request at a time for the caller that
 * supplied the owner callback. SetupQuorUpdate configures and executes the control and marks it
 * busy. The control's UpdateDone reaches onUpdateDone, which clears busy and hands the result to
 * that owner. An include is fetched as a two-step chain along the same path: a REVIEWONLY request
 * yields the record's edit key, then a GETHTML request keyed by name and edit key yields the HTML,
 * which is written to the include's cache file and filled into the active window.
 */
#include "UpdateControlHost.h"

#include "DisplayLog.h"
#include "QuorUpdt.h"
#include "screen/FormFields.h"
#include "screen/ScreenSession.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Joins the include name and the edit key into one record key; includeFetched splits the key at
// this character to get the name back.
const QChar kKeySeparator(0x7f);

// The first item of a response form, its values joined without separator.
QString firstItemText(const QVariant &form)
{
    const QVariantList items = form.toList();
    if (items.isEmpty())
        return QString();
    const QVariant value = items.front().toMap().value(QStringLiteral("value"));
    // A list value such as "<p>" and "x</p>" becomes "<p>x</p>"; any other value is taken as one
    // string.
    return value.canConvert<QStringList>() ? value.toStringList().join(QString()) : value.toString();
}

} // namespace

UpdateControlHost::UpdateControlHost(Maker make, ActiveWindow activeWindow, QObject *parent)
    : QObject(parent), m_make(std::move(make)), m_activeWindow(std::move(activeWindow))
{
}

UpdateControlHost::~UpdateControlHost() = default;

bool UpdateControlHost::SetupQuorUpdate(const QString &updFile, const QString &updKey, const QString &updMode,
                                        const QString &updList, const QString &sessionName,
                                        OwnerForm ownerForm)
{
    // The control is made only when none exists yet; if the maker yields nothing, the next request
    // tries again.
    if (!QuorUpdt1) {
        QuorUpdt1 = m_make ? m_make() : nullptr;
        if (!QuorUpdt1)
            return false;
        // Connected once, as the same control serves every later request.
        connect(QuorUpdt1.get(), &QuorUpdt::UpdateDone, this, &UpdateControlHost::onUpdateDone);
    }
    // A new request replaces any owner still waiting, so an earlier caller whose UpdateDone never
    // came is not told.
    m_owner = std::move(ownerForm);
    QuorUpdt1->setQuorServerName(sessionName);
    QuorUpdt1->setQuorFileName(updFile);
    QuorUpdt1->setQuorRecordKey(updKey);
    QuorUpdt1->setQuorUpdateList(updList);
    QuorUpdt1->setQuorUpdateMode(updMode);
    // Busy stays true until the control's UpdateDone arrives.
    m_busy = true;
    QuorUpdt1->Execute();
    return true;
}

void UpdateControlHost::onUpdateDone(bool status, const QVariant &responseForm)
{
    m_busy = false;
    // The owner may start the control again.
    const OwnerForm owner = std::move(m_owner);
    m_owner = nullptr;
    if (owner)
        owner(status, responseForm);
}

void UpdateControlHost::fetchInclude(ScreenWindow &window, const HTMLType &include)
{
    // Kept for includeFetched, which needs the include's type, frame and the session's folder once
    // the reply arrives.
    m_include = include;
    m_includeSession = window.screenSession().SessionName();
    m_includeSessionDir = window.screenSession().SessionDir();
    if (!SetupQuorUpdate(QStringLiteral("GACEDATA"), include.HtmlName, QStringLiteral("REVIEWONLY"),
                         QString(), m_includeSession,
                         [this](bool status, const QVariant &form) { includeFetched(status, form); }))
        qCWarning(lcDisplay) << "no update control to fetch the include" << include.HtmlName;
}

void UpdateControlHost::includeFetched(bool status, const QVariant &responseForm)
{
    // A failed step ends the chain quietly: no file is written and the window keeps the page as it
    // has it.
    if (!status || !QuorUpdt1)
        return;
    const QString mode = QuorUpdt1->QuorUpdateMode();
    // The mode still set on the control tells which step has just finished.
    if (mode == QLatin1StringView("REVIEWONLY")) {
        const QString editKey = QuorUpdt::recordValue(responseForm, QStringLiteral("@OAEDITKEY"));
        if (editKey.isEmpty())
            return;
        SetupQuorUpdate(QStringLiteral("GACEDATA"), m_include.HtmlName + kKeySeparator + editKey,
                        QStringLiteral("GETHTML"), QString(), m_includeSession,
                        [this](bool s, const QVariant &form) { includeFetched(s, form); });
        return;
    }
    if (mode != QLatin1StringView("GETHTML"))
        return;
    const QString html = firstItemText(responseForm);
    // The key is name, separator, edit key; section 0 gives the include name back.
    const QString name = QuorUpdt1->QuorRecordKey().section(kKeySeparator, 0, 0);
    const QString file = FormFields::IncludeCacheFile(m_includeSessionDir, name);
    if (file.isEmpty())
        return;
    // mkpath creates missing folders; QSaveFile replaces the file only on commit, so a failed
    // write leaves any earlier cache file as it was.
    QDir().mkpath(QFileInfo(file).path());
    QSaveFile cache(file);
    if (!cache.open(QIODevice::WriteOnly) || cache.write(html.toUtf8()) < 0 || !cache.commit())
        qCWarning(lcDisplay) << "include not kept in its cache file:" << file;
    // The HTML is filled in even if caching failed, into the window active now, which may not be
    // the one the fetch started from.
    if (ScreenWindow *window = m_activeWindow ? m_activeWindow() : nullptr)
        window->PopulateHTMLElement(name, m_include.HTMLType, html, m_include.FrameName, file);
}
