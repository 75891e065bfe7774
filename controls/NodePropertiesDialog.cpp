/*
 * Builds the "Explorer Node Properties" window over a NodePropertiesForm held by reference, so the
 * caller must keep the form alive and reads its properties after the dialog closes. Each edit
 * signal passes its text into the form. showForm copies the whole form back into the widgets after
 * changes that can touch several fields: an entry choice, Browse, an icon step, or a refused OK.
 * TreeFacts supplies the tree's file, server name, record count and image list for the icon
 * picker. OK goes through tryAccept, which may ask about overwriting before closing.
 */
#include "NodePropertiesDialog.h"

#include "lists/RuleReference.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace qc;

NodePropertiesDialog::NodePropertiesDialog(NodePropertiesForm &form, const TreeFacts &tree, QWidget *parent)
    : QDialog(parent), m_form(form), m_tree(tree)
{
    setWindowTitle(QStringLiteral("Explorer Node Properties"));
    auto *fields = new QFormLayout;
    m_nodetype = new QLineEdit(this);
    // The node type is only ever derived from the class, so it is shown read-only.
    m_nodetype->setReadOnly(true);
    m_class = new QComboBox(this);
    m_class->setObjectName(QStringLiteral("Class"));
    // The combo lists only the entries the form allowed for the node's class when it was opened.
    m_class->addItems(form.entries());
    m_instruction = new QLabel(this);
    m_expand = new QLineEdit(this);
    m_expand->setObjectName(QStringLiteral("Expand"));
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    auto *expandRow = new QHBoxLayout;
    expandRow->addWidget(m_expand, 1);
    expandRow->addWidget(m_browse);
    m_caption = new QLineEdit(this);
    m_caption->setObjectName(QStringLiteral("Caption"));
    m_tooltip = new QLineEdit(this);
    m_action = new QLineEdit(this);
    m_action->setObjectName(QStringLiteral("DblClick"));
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("Key"));
    auto *actionRow = new QHBoxLayout;
    // The action and key boxes share one row in a 2:1 width ratio.
    actionRow->addWidget(m_action, 2);
    actionRow->addWidget(m_key, 1);
    m_icon = new QLineEdit(this);
    // The icon text changes only through the arrow buttons or the form's actionLeft.
    m_icon->setReadOnly(true);
    m_icon->setToolTip(QStringLiteral("Icon to identify this node in the Explorer"));
    m_picture = new QLabel(this);
    auto *previous = new QPushButton(QStringLiteral("<"), this);
    auto *next = new QPushButton(QStringLiteral(">"), this);
    previous->setObjectName(QStringLiteral("iconPrevious"));
    next->setObjectName(QStringLiteral("iconNext"));
    auto *iconRow = new QHBoxLayout;
    iconRow->addWidget(m_picture);
    iconRow->addWidget(m_icon, 1);
    iconRow->addWidget(previous);
    iconRow->addWidget(next);
    connect(previous, &QPushButton::clicked, this, [this] { stepIcon(-1); });
    connect(next, &QPushButton::clicked, this, [this] { stepIcon(1); });
    m_sorted = new QCheckBox(QStringLiteral("Sorted"), this);
    m_readOnly = new QCheckBox(QStringLiteral("Read-Only"), this);
    // This box only mirrors the node's Import option and is never editable here.
    m_readOnly->setEnabled(false);
    fields->addRow(QStringLiteral("Nodetype"), m_nodetype);
    fields->addRow(QStringLiteral("Class"), m_class);
    fields->addRow(QString(), m_instruction);
    fields->addRow(QStringLiteral("Expand"), expandRow);
    fields->addRow(QStringLiteral("Caption"), m_caption);
    fields->addRow(QStringLiteral("Tooltip"), m_tooltip);
    fields->addRow(QStringLiteral("DblClick"), actionRow);
    fields->addRow(QStringLiteral("Icon"), iconRow);
    auto *checks = new QHBoxLayout;
    checks->addWidget(m_sorted);
    checks->addWidget(m_readOnly);
    fields->addRow(QString(), checks);

    // The tree and extra node facts stay hidden until "More Info >>" toggles them.
    m_more = new QWidget(this);
    auto *more = new QFormLayout(m_more);
    more->addRow(new QLabel(QStringLiteral("Tree Properties:"), m_more));
    more->addRow(QStringLiteral("Associated File:"), new QLabel(tree.file, m_more));
    more->addRow(QStringLiteral("Server Name:"), new QLabel(tree.serverName, m_more));
    more->addRow(QStringLiteral("Number of records to retrieve for a report:"),
                 new QLabel(tree.recordCount, m_more));
    more->addRow(new QLabel(QStringLiteral("Additional Node Properties:"), m_more));
    m_name = new QLabel(m_more);
    m_parent = new QLabel(m_more);
    m_option = new QLabel(m_more);
    more->addRow(QStringLiteral("Name"), m_name);
    more->addRow(QStringLiteral("Parent"), m_parent);
    more->addRow(QStringLiteral("Option"), m_option);
    m_more->hide();

    auto *buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    auto *moreButton = buttons->addButton(QStringLiteral("More Info >>"), QDialogButtonBox::ActionRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_more);
    layout->addWidget(buttons);

    connect(moreButton, &QPushButton::clicked, this, [this, moreButton] {
        m_more->setVisible(!m_more->isVisible());
        moreButton->setText(m_more->isVisible() ? QStringLiteral("Less Info <<")
                                                : QStringLiteral("More Info >>"));
    });
    // F1 asks for the node's tag listing, separate from the Help button.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            &NodePropertiesDialog::tagListingRequested);
    connect(buttons, &QDialogButtonBox::accepted, this, &NodePropertiesDialog::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The Help button emits only when the current entry has a help page.
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        if (!m_form.help().isEmpty())
            Q_EMIT helpRequested(m_form.help());
    });
    // textActivated fires only on the operator's choice, not on setCurrentText in showForm, so
    // redisplaying never feeds back into chooseEntry.
    connect(m_class, &QComboBox::textActivated, this, [this](const QString &name) {
        m_form.chooseEntry(name);
        showForm();
    });
    // textEdited, unlike textChanged, ignores the setText calls made by showForm, so redisplaying
    // neither changes the form nor marks it changed.
    connect(m_expand, &QLineEdit::textEdited, this,
            [this](const QString &t) { m_form.setValue(NodeProp::Expand, t); });
    connect(m_caption, &QLineEdit::textEdited, this,
            [this](const QString &t) { m_form.setValue(NodeProp::Caption, t); });
    connect(m_tooltip, &QLineEdit::textEdited, this,
            [this](const QString &t) { m_form.setValue(NodeProp::Tooltip, t); });
    connect(m_action, &QLineEdit::textEdited, this, [this](const QString &t) { m_form.setAction(t); });
    // Leaving the action box may give the node a new icon; only the icon's text is refreshed here.
    connect(m_action, &QLineEdit::editingFinished, this, [this] {
        m_form.actionLeft(&RuleReference::RuleTypeImage);
        m_icon->setText(m_form.props()[NodeProp::Icon]);
    });
    connect(m_key, &QLineEdit::textEdited, this, [this](const QString &t) { m_form.setKey(t); });
    // toggled also fires on setChecked in showForm, but setSorted ignores an unchanged state, so
    // that round trip does nothing.
    connect(m_sorted, &QCheckBox::toggled, this, [this](bool on) { m_form.setSorted(on); });
    connect(m_browse, &QPushButton::clicked, this, [this] {
        // A chosen path goes into Expand as picked; accept later converts backslashes, adds ".ptr"
        // when needed and makes the path absolute.
        const QString file = QFileDialog::getOpenFileName(
            this, QString(), QString(), QStringLiteral("All Files (*);;Ptp Files (*.ptp);;Ptr Files (*.ptr)"),
            nullptr);
        if (!file.isEmpty()) {
            m_form.setValue(NodeProp::Expand, file);
            showForm();
        }
    });
    showForm();
}

void NodePropertiesDialog::showForm()
{
    const NodeProps &p = m_form.props();
    const ClassEntry *entry = m_form.entry();
    m_class->setCurrentText(m_form.entryName());
    m_instruction->setText(entry ? entry->instruction : QString());
    m_nodetype->setText(p[NodeProp::Nodetype]);
    m_expand->setText(p[NodeProp::Expand]);
    m_caption->setText(p[NodeProp::Caption]);
    m_tooltip->setText(p[NodeProp::Tooltip]);
    m_action->setText(m_form.action());
    m_key->setText(m_form.key());
    // The key box hides for entries without a key.
    m_key->setVisible(m_form.keyShown());
    m_icon->setText(p[NodeProp::Icon]);
    if (m_tree.image) {
        // An empty icon shows the note picture.
        const QString key = p[NodeProp::Icon].isEmpty() ? QStringLiteral("NOTE11") : p[NodeProp::Icon];
        m_picture->setPixmap(m_tree.image(key).pixmap(16, 16));
    }
    m_name->setText(p[NodeProp::Name]);
    m_parent->setText(p[NodeProp::Parent]);
    m_option->setText(p[NodeProp::Option]);
    m_sorted->setVisible(m_form.sortedShown());
    m_sorted->setChecked(m_form.sorted());
    m_readOnly->setChecked(m_form.readOnly());
    // Browse appears only for the Include File entry.
    m_browse->setVisible(m_form.entryName() == u"Include File");
    // A read-only node locks the class, Sorted, caption, tooltip and key. Expand is enabled only
    // for editable folder kinds. The action box is disabled for folder kinds and read-only when
    // the entry locks it.
    const bool locked = m_form.readOnly();
    m_class->setEnabled(!locked);
    m_sorted->setEnabled(!locked);
    m_caption->setReadOnly(locked);
    m_tooltip->setReadOnly(locked);
    m_key->setReadOnly(locked);
    m_expand->setEnabled(!locked && m_form.folderKind());
    m_action->setEnabled(!m_form.folderKind());
    m_action->setReadOnly(m_form.actionLocked());
}

void NodePropertiesDialog::stepIcon(int step)
{
    const QStringList &keys = m_tree.imageKeys;
    if (keys.isEmpty() || m_form.readOnly())
        return;
    // The current icon is looked up in upper case. An icon not in the list jumps to the first key
    // whatever the step; otherwise the index moves and is clamped. For example, with 5 keys and
    // the icon at index 4, step +1 stays at 4.
    const qsizetype at = keys.indexOf(m_form.props()[NodeProp::Icon].toUpper());
    const qsizetype to = qBound<qsizetype>(0, at < 0 ? 0 : at + step, keys.size() - 1);
    m_form.chooseIcon(keys.at(to));
    showForm();
}

void NodePropertiesDialog::tryAccept()
{
    // actionLeft runs only when no icon was picked, so a picked icon survives OK.
    if (!m_form.iconChosen())
        m_form.actionLeft(&RuleReference::RuleTypeImage);
    // The first try never overwrites. On askOverwrite, "No" keeps the dialog open and "Yes" runs
    // the check again with overwrite allowed.
    NodePropertiesForm::Verdict v = m_form.accept(false);
    if (v.askOverwrite) {
        if (QMessageBox::question(this, QStringLiteral("Warning"),
                                  QStringLiteral("That file already exists. Overwrite?"),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        v = m_form.accept(true);
    }
    // A refusal shows the form's warning and redisplays, since accept may already have normalized
    // Expand.
    if (!v.error.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Error"), v.error);
        showForm();
        return;
    }
    // Closes the dialog with Accepted only when the form accepts.
    if (v.accepted)
        accept();
}
