/*
 * Builds the list's three dialogs from plain Qt widgets and exposes their values through getters
 * and setters. The find dialog turns its buttons into signals and keeps its column choice across
 * header changes. The restart dialog shows up to three length-limited boxes. The caching dialog
 * maps radio buttons by index onto CacheRefreshChoice::Option and converts to and from the policy
 * string through CacheRefreshChoice.
 */
#include "ListDialogs.h"

#include "ListSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qc {

ListFindDialog::ListFindDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Find"));
    m_text = new QLineEdit(this);
    m_column = new QComboBox(this);
    m_wholeWord = new QCheckBox(QStringLiteral("Whole word only"), this);
    m_matchCase = new QCheckBox(QStringLiteral("Match case"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Search string:"), m_text);
    form->addRow(QStringLiteral("Column to Search:"), m_column);
    form->addRow(m_wholeWord);
    form->addRow(m_matchCase);

    auto *find = new QPushButton(QStringLiteral("&Find Next"), this);
    auto *filter = new QPushButton(QStringLiteral("Fil&ter"), this);
    auto *restore = new QPushButton(QStringLiteral("&Restore"), this);
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    find->setDefault(true);
    connect(find, &QPushButton::clicked, this, &ListFindDialog::findNext);
    connect(filter, &QPushButton::clicked, this, &ListFindDialog::filter);
    connect(restore, &QPushButton::clicked, this, &ListFindDialog::restore);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {find, filter, restore, close})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    // Fills the column box with just "All Columns", so it is never empty and index 0 is always the
    // all-columns choice.
    setColumns({});
}

void ListFindDialog::setColumns(const QStringList &headers)
{
    // Remembered before clear() so the same column stays selected when it is still among the new
    // headers.
    const QString current = m_column->currentText();
    m_column->clear();
    m_column->addItem(ListSearch::kAllColumns);
    m_column->addItems(headers);
    setColumn(current);
}

void ListFindDialog::setOptions(bool wholeWord, bool matchCase)
{
    m_wholeWord->setChecked(wholeWord);
    m_matchCase->setChecked(matchCase);
}

QString ListFindDialog::searchText() const
{
    return m_text->text();
}

void ListFindDialog::setSearchText(const QString &text)
{
    m_text->setText(text);
}

QString ListFindDialog::column() const
{
    return m_column->currentText();
}

void ListFindDialog::setColumn(const QString &column)
{
    const int index = m_column->findText(column);
    // An unknown column, or "", falls back to index 0, "All Columns".
    m_column->setCurrentIndex(index < 0 ? 0 : index);
}

bool ListFindDialog::wholeWord() const
{
    return m_wholeWord->isChecked();
}

bool ListFindDialog::matchCase() const
{
    return m_matchCase->isChecked();
}

ListRestartDialog::ListRestartDialog(const RestartFields &fields, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Restart Parameters"));
    auto *form = new QFormLayout;
    // Creates at most three boxes, one per value; a missing label reads as "" through value(i).
    for (qsizetype i = 0; i < fields.values.size() && i < 3; ++i) {
        auto *box = new QLineEdit(this);
        box->setMaxLength(RestartFields::kMaxLength);
        box->setText(fields.values.at(i));
        form->addRow(fields.labels.value(i), box);
        m_boxes.append(box);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QStringList ListRestartDialog::values() const
{
    QStringList values;
    // Always gives three entries, padded with "", whatever number of boxes was shown.
    for (int i = 0; i < 3; ++i)
        values.append(i < m_boxes.size() ? m_boxes.at(i)->text() : QString());
    return values;
}

CachingOptionsDialog::CachingOptionsDialog(bool cachingEnabled, const QString &refresh, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Caching options"));
    m_enabled = new QCheckBox(QStringLiteral("Caching enabled"), this);
    m_frequency = new QGroupBox(QStringLiteral("Cache Refresh Frequency"), this);
    m_days = new QSpinBox(m_frequency);
    m_days->setRange(0, 999999);
    auto *grid = new QGridLayout(m_frequency);
    // The captions' order must match CacheRefreshChoice::Option, since button i stands for
    // Option(i) both in setChoice and in refreshValue.
    const char *const captions[] = {"Weekly",
                                    "Monthy",
                                    "Every",
                                    "Every Use",
                                    "On first use in session",
                                    "On first use in session (with prompt)"};
    for (int i = 0; i < 6; ++i) {
        auto *option = new QRadioButton(QString::fromLatin1(captions[i]), m_frequency);
        m_options.append(option);
        grid->addWidget(option, i, 0);
    }
    auto *days = new QHBoxLayout;
    days->addWidget(m_days);
    days->addWidget(new QLabel(QStringLiteral("Days"), m_frequency));
    // Row CacheRefreshChoice::Days (2) is the "Every" button's row, so the day count sits beside
    // it.
    grid->addLayout(days, CacheRefreshChoice::Days, 1);
    // Turning caching off disables the whole frequency group; the selected option is kept and
    // still returned by refreshValue.
    connect(m_enabled, &QCheckBox::toggled, m_frequency, &QWidget::setEnabled);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_enabled);
    layout->addWidget(m_frequency);
    layout->addWidget(buttons);

    m_enabled->setChecked(cachingEnabled);
    // Set explicitly because the checkbox starts unchecked: setChecked(false) emits no toggled
    // signal, so the group would otherwise stay enabled.
    m_frequency->setEnabled(cachingEnabled);
    setChoice(CacheRefreshChoice::fromValue(refresh));
}

void CachingOptionsDialog::setChoice(const CacheRefreshChoice &choice)
{
    // Any Option value is a valid index into the six buttons. A day count is applied only for
    // Days; other options leave the spin box as it was.
    m_options.at(choice.option)->setChecked(true);
    if (choice.option == CacheRefreshChoice::Days)
        m_days->setValue(choice.days.toInt());
}

bool CachingOptionsDialog::cachingEnabled() const
{
    return m_enabled->isChecked();
}

QString CachingOptionsDialog::refreshValue() const
{
    CacheRefreshChoice choice;
    // If no button is checked, the default Days is kept; otherwise the checked button's index
    // gives the option.
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options.at(i)->isChecked())
            choice.option = CacheRefreshChoice::Option(i);
    }
    // Takes the spin box's text without prefix or suffix; value() uses it only for Days.
    choice.days = m_days->cleanText();
    return choice.value();
}

} // namespace qc
