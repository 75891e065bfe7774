#pragma once

#include "CueCard.h"
#include "CueNavigation.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class CueBrowser;
class CueCardHost;
class QStackedLayout;
class QTabBar;
class QTimer;

// The cue-card window: floating cue cards, floating pages alone or as tabs,
// snapshots and print previews. It holds a tab strip and one browser per tab
// (HTML1, the first made with the window, more on demand).
class frmCueCard : public QWidget
{
    Q_OBJECT
public:
    // host outlives the window.
    explicit frmCueCard(CueCardHost &host, QWidget *parent = nullptr);
    ~frmCueCard() override;

    QString applet_id;
    QString tabname;
    // Tab tag -> title, in the order the tabs came.
    QList<QPair<QString, QString>> TitleCol;

    const QString &style() const { return m_style; }
    const QString &page() const { return m_page; }
    bool isSnapshot() const { return m_snapshot; }
    bool isPrintPreview() const { return m_print; }
    QTabBar *tabStrip() const { return m_tabs; }
    const QList<CueBrowser *> &browsers() const { return HTML1; }

    void ShowCueCard(const CueCardValues &card);
    void ShowPage(const QString &style, const QString &page);
    void ShowTabPage(int index, const QString &style, const QString &page);
    void ShowSnapshot(const QString &file);
    void PrintHTML(const QString &file);
    CueBrowser *FindCueBrowser(const QString &tag) const;
    CueBrowser *FindAvailableBrowser();
    void ClientLock(bool locked);
    void ExpandTabDisplay();
    void ContractTabDisplay();

    // The tab whose tag is the page; -1 when none.
    int tabIndex(const QString &tag) const;
    // Adds a tab for the page at the end (or takes the new window's untagged one).
    int addTab(const QString &pageName);
    // Frees the tab's browser, its title and the tab.
    void removeTab(int index);
    // Closes the window whatever it shows (commands, the program).
    void closeByCode();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    CueBrowser *makeBrowser();
    bool onNavigation(const QString &url, const std::optional<QString> &postBody, bool fromOwnPage);
    void onTitleChanged(CueBrowser *browser, const QString &title);
    void onTabClicked(int index);
    void onStatusText(const QString &text);
    void onLoadFinished(CueBrowser *browser, bool ok);
    void bringToFront(CueBrowser *browser);
    void showStyled();
    QString titleOf(const QString &tag) const;

    CueCardHost &m_host;
    CueNavigation m_rules;
    QTabBar *m_tabs = nullptr;
    QStackedLayout *m_stack = nullptr;
    QList<CueBrowser *> HTML1;
    QTimer *Timer1 = nullptr;
    QString m_style;
    QString m_page;
    QString lastStatusText;
    bool m_snapshot = false;
    bool m_print = false;
    bool m_printing = false;
    bool m_closingByCode = false;
};
