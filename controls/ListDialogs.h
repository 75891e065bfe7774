#pragma once

#include "CacheRefreshChoice.h"
#include "ListRestart.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// The list's small dialogs. They only show and collect values; the list
// decides what they mean.
namespace qc {

// "Find": a search string, the column to search and the two options; the
// buttons raise findNext, filter and restore, "Close" hides the dialog.
class ListFindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ListFindDialog(QWidget *parent = nullptr);

    // "All Columns" and then each header.
    void setColumns(const QStringList &headers);
    void setOptions(bool wholeWord, bool matchCase);
    QString searchText() const;
    void setSearchText(const QString &text);
    QString column() const;
    void setColumn(const QString &column);
    bool wholeWord() const;
    bool matchCase() const;

Q_SIGNALS:
    void findNext();
    void filter();
    void restore();

private:
    QLineEdit *m_text = nullptr;
    QComboBox *m_column = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_matchCase = nullptr;
};

// "Restart Parameters": one labelled box per start value (at most 36 characters each).
class ListRestartDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ListRestartDialog(const RestartFields &fields, QWidget *parent = nullptr);
    // The three boxes' values ("" for a box not shown).
    QStringList values() const;
    QList<QLineEdit *> boxes() const { return m_boxes; }

private:
    QList<QLineEdit *> m_boxes;
};

// "Caching options": caching on or off and the refresh frequency.
class CachingOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    CachingOptionsDialog(bool cachingEnabled, const QString &refresh, QWidget *parent = nullptr);
    bool cachingEnabled() const;
    QString refreshValue() const;
    void setChoice(const CacheRefreshChoice &choice);

private:
    QCheckBox *m_enabled = nullptr;
    QGroupBox *m_frequency = nullptr;
    QList<QRadioButton *> m_options; // in CacheRefreshChoice::Option order
    QSpinBox *m_days = nullptr;
};

} // namespace qc
