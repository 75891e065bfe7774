/*
 * Shows the left panel's fixed cue card in one browser that is built lazily, and routes that
 * browser's navigations through CueNavigation with fixedCard set. showCard writes the card text to
 * a file in the work directory, creates the browser on first use, tags it with the applet id and
 * opens the file. hideCard clears the tag, so shownCard reports empty. A navigation decision can
 * raise host commands, but only when the request came from the program's own page.
 */
#include "FixedCueCard.h"

#include "CueBrowser.h"
#include "CueCardFile.h"
#include "CueCardHost.h"

#include <QVBoxLayout>

FixedCueCard::FixedCueCard(CueCardHost &host, QWidget *parent)
    : QWidget(parent), m_host(host), m_rules(host.workDir())
{
    setObjectName(QStringLiteral("cueCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

CueBrowser *FixedCueCard::ensureBrowser()
{
    // Made with the first card: a frame that never shows one starts no browser.
    if (htmFrame1)
        return htmFrame1;
    htmFrame1 = new CueBrowser(m_host.workDir(), m_host.operatorMode(), this);
    htmFrame1->setObjectName(QStringLiteral("htmFrame1"));
    htmFrame1->setPageBridge(m_host.makePageBridge(*htmFrame1));
    htmFrame1->setHandler([this](const QString &url, const std::optional<QString> &body, bool own) {
        return onNavigation(url, body, own);
    });
    layout()->addWidget(htmFrame1);
    return htmFrame1;
}

void FixedCueCard::showCard(const CueCardValues &card)
{
    // m_file is replaced even when no file name comes back; in that case the browser keeps
    // whatever it last showed, but is still tagged, shown and raised.
    m_file = CueCardFile::WriteCueCardFile(m_host.workDir(), card.text);
    ensureBrowser();
    htmFrame1->setTag(card.appletId);
    if (!m_file.isEmpty())
        htmFrame1->open(m_file);
    htmFrame1->show();
    htmFrame1->raise();
}

void FixedCueCard::hideCard()
{
    if (!htmFrame1)
        return;
    // An empty tag is what shownCard reports as no card; the browser itself is kept for the next
    // card.
    htmFrame1->setTag(QString());
    htmFrame1->hide();
}

QString FixedCueCard::shownCard() const
{
    return htmFrame1 ? htmFrame1->tag() : QString();
}

bool FixedCueCard::onNavigation(const QString &url, const std::optional<QString> &postBody, bool fromOwnPage)
{
    CueNavigationRequest request;
    request.url = url;
    request.postBody = postBody;
    request.fixedCard = true;
    const CueNavigationDecision d = m_rules.InterceptCueNavigation(request);
    // The proceed answer is returned either way; a raise asked for by a page that is not the
    // program's own is dropped.
    if (d.raise != CueNavigationDecision::Raise::Nothing && fromOwnPage) {
        const bool submit = d.raise == CueNavigationDecision::Raise::SubmitCommand;
        m_host.raise(submit ? QStringLiteral("SUBMITCOMMAND") : QStringLiteral("NEWCOMMAND"), d.appletId,
                     d.data);
    }
    return d.proceed;
}
