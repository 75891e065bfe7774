#pragma once

#include "CueCard.h"
#include "CueNavigation.h"

#include <QWidget>

class CueBrowser;
class CueCardHost;

// The fixed cue card of the main frame's left panel: one browser (htmFrame1)
// whose tag is the card shown, empty when none is.
class FixedCueCard : public QWidget
{
    Q_OBJECT
public:
    // host outlives the card.
    explicit FixedCueCard(CueCardHost &host, QWidget *parent = nullptr);

    // Writes the card's file and shows it.
    void showCard(const CueCardValues &card);
    void hideCard();
    QString shownCard() const;
    const QString &file() const { return m_file; }
    // nullptr until the first card was shown.
    CueBrowser *browser() const { return htmFrame1; }

private:
    CueBrowser *ensureBrowser();
    bool onNavigation(const QString &url, const std::optional<QString> &postBody, bool fromOwnPage);

    CueCardHost &m_host;
    CueNavigation m_rules;
    CueBrowser *htmFrame1 = nullptr;
    QString m_file;
};
