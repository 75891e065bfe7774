/*
 * Builds a modal list of menu pages with Edit, Review and Cancel buttons, and turns the operator's
 * pick into a MenuPageChoice of kind and row. The constructor fills the list and wires the
 * buttons. ask runs the dialog with exec and reads choice afterwards, so a cancelled or closed
 * window returns whatever m_choice held by default. finish is the only place that sets the choice
 * and accepts.
 */
#include "MenuPageDialog.h"

#include "files/ScreenRuleName.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

MenuPageDialog::MenuPageDialog(const QList<MenuPage> &pages, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Edit Menu"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Choose the page to edit or to review:"), this));
    m_list = new QListWidget(this);
    for (const MenuPage &page : pages) {
        // The rule a page was generated from tells the pages of a frameset apart.
        const QString rule = qc::ScreenRuleName(page.file);
        // Items keep the order of pages, so the row that finish records is an index into the pages
        // passed in; a page whose rule name is R shows as its name followed by " - R".
        m_list->addItem(rule.isEmpty() ? page.name : page.name + QStringLiteral(" - ") + rule);
    }
    layout->addWidget(m_list);

    auto *buttons = new QDialogButtonBox(this);
    m_edit = buttons->addButton(QStringLiteral("&Edit"), QDialogButtonBox::AcceptRole);
    m_review = buttons->addButton(QStringLiteral("&Review"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    // Both buttons stay disabled while no row is current, as with an empty page list, so Edit and
    // Review can only be pressed with a row chosen.
    const auto chosen = [this] {
        const bool any = m_list->currentRow() >= 0;
        m_edit->setEnabled(any);
        m_review->setEnabled(any);
    };
    connect(m_list, &QListWidget::currentRowChanged, this, chosen);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { finish(MenuPageChoice::Kind::Edit); });
    connect(m_edit, &QPushButton::clicked, this, [this] { finish(MenuPageChoice::Kind::Edit); });
    connect(m_review, &QPushButton::clicked, this, [this] { finish(MenuPageChoice::Kind::Review); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Preselecting the first row lets Edit act at once; the resulting currentRowChanged enables
    // the buttons.
    if (!pages.isEmpty())
        m_list->setCurrentRow(0);
    // Run directly once because no row signal fires when there are no pages, and the buttons must
    // start disabled then.
    chosen();
}

MenuPageChoice MenuPageDialog::ask(const QList<MenuPage> &pages, QWidget *parent)
{
    MenuPageDialog dialog(pages, parent);
    dialog.exec();
    return dialog.choice();
}

void MenuPageDialog::finish(MenuPageChoice::Kind kind)
{
    const int row = m_list->currentRow();
    // A double click or press with no current row leaves the dialog open and the choice unchanged.
    if (row < 0)
        return;
    m_choice = {kind, row};
    accept();
}
