/*
 * A dialog for editing a connection file through a ConnectionSetup, covering the connection IDs
 * with their fields, the mobile settings and the ID pools. Each edit is committed to the setup
 * straight away and passed to report(). report() shows the outcome, refills the lists if the file
 * changed elsewhere, and recomputes which controls are enabled from ConnectionSetup::enabling.
 * m_filling silences widget signals while the lists are refilled from code. m_closing stops
 * commits once accept() or reject() has begun. The constructor only builds the widgets, and load()
 * must be called to open the file.
 */
#include "frmConnectSetup.h"

#include "OperatorInput.h"
#include "OutcomePrompt.h"
#include "connections/PortText.h"
#include "connections/SetupMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace M = qcws::ConnectionMessages;
namespace S = qcws::SetupMessages;
using qcws::ConnectionField;

namespace {

// In togglePools, kWideTwips / kTwips gives 9780 / 15 = 652, the least width in pixels the dialog
// takes when the pool area opens.
constexpr int kTwips = 15;
constexpr int kWideTwips = 9780;
const QString kShowPools = QStringLiteral("Pool Creation -->");
const QString kHidePools = QStringLiteral("<-- Hide Pools");

// What a drag from the connection list carries: the IDs, one a line.
const QString kIdsMime = QStringLiteral("application/x-qcws-connection-ids");

// The connection list, whose items are dragged as their IDs.
class IdList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override { return {kIdsMime}; }
    // The selected IDs travel as UTF-8 joined by newlines; for example, items A and B become
    // "A\nB". dropOnPool splits them back on newlines and skips empty parts.
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
    {
        QStringList ids;
        for (const QListWidgetItem *item : items)
            ids << item->text();
        auto *data = new QMimeData;
        data->setData(kIdsMime, ids.join(u'\n').toUtf8());
        return data;
    }
};

// Returns the same widget, so that creation and naming fit in one expression.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *buddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// m_setup is built from the file and the program directory. Nothing is read until load().
frmConnectSetup::frmConnectSetup(qcws::ConnectionFile &file, const QString &programDir, Prompter &prompter,
                                 OperatorInput &input, QWidget *parent)
    : QDialog(parent), m_setup(file, programDir), m_prompter(prompter), m_input(input)
{
    setObjectName(QStringLiteral("frmConnectSetup"));
    setWindowTitle(QStringLiteral("QuorCORVA Server Connection Setup "));
    build();
}

void frmConnectSetup::build()
{
    m_fileLabel = named(new QLabel(this), "lblConnectFile");
    m_connections = named(new IdList(this), "lstConnections");
    // The list is only a drag source. Drops land on the pool member list through the event filter.
    m_connections->setDragDropMode(QAbstractItemView::DragOnly);
    m_newId = named(new QPushButton(QStringLiteral("New ID"), this), "cmdNewId");
    m_deleteId = named(new QPushButton(QStringLiteral("Delete ID"), this), "cmdDeleteId");
    m_up = named(new QPushButton(QStringLiteral("\u2191"), this), "cmdUp");
    m_up->setAccessibleName(QStringLiteral("Move up"));
    m_down = named(new QPushButton(QStringLiteral("\u2193"), this), "cmdDown");
    m_down->setAccessibleName(QStringLiteral("Move down"));
    // The filter on the Up button catches F10, which reveals the order positions list.
    m_up->installEventFilter(this);
    m_positionsArea = named(new QWidget(this), "positionsArea");
    m_positions = named(new QListWidget(m_positionsArea), "lstPositions");
    m_refresh = named(new QPushButton(QStringLiteral("Refresh"), m_positionsArea), "cmdRefresh");
    auto *positions = new QVBoxLayout(m_positionsArea);
    positions->setContentsMargins(0, 0, 0, 0);
    positions->addWidget(m_positions);
    positions->addWidget(m_refresh, 0, Qt::AlignLeft);
    m_positionsArea->hide();

    m_information = named(new QGroupBox(QStringLiteral("Connection Information"), this), "fraInformation");
    m_name = named(new QLineEdit(m_information), "txtName");
    m_name->setMaxLength(qcws::ConnectionSetup::kMaxNameLength);
    m_description = named(new QLineEdit(m_information), "txtDescription");
    m_node = named(new QLineEdit(m_information), "txtNode");
    m_port = named(new QLineEdit(m_information), "txtPort");
    // A port number has at most five digits.
    m_port->setMaxLength(5);
    m_weight = named(new QLineEdit(m_information), "txtWeight");
    m_weight->setMaxLength(qcws::ConnectionSetup::kMaxWeightDigits);
    m_encryption =
        named(new QCheckBox(QStringLiteral("Enable password encryption (for pre-7.1 only)"), m_information),
              "chkEncryption");
    m_stopAction = named(new QLineEdit(m_information), "txtStopAction");
    // The free-text fields all share a limit of 199 characters.
    for (QLineEdit *edit : {m_description, m_node, m_stopAction})
        edit->setMaxLength(199);
    auto *info = new QFormLayout(m_information);
    info->addRow(buddyLabel(QStringLiteral("Name:"), m_name, this), m_name);
    info->addRow(buddyLabel(QStringLiteral("Description:"), m_description, this), m_description);
    info->addRow(buddyLabel(QStringLiteral("Node name:"), m_node, this), m_node);
    info->addRow(buddyLabel(QStringLiteral("Port number:"), m_port, this), m_port);
    m_weightLabel = buddyLabel(QStringLiteral("Weight:"), m_weight, this);
    info->addRow(m_weightLabel, m_weight);
    m_weightLabel->hide(); // with the pool area
    m_weight->hide();
    info->addRow(m_encryption);
    info->addRow(buddyLabel(QStringLiteral("GDOO to run on STOP:"), m_stopAction, this), m_stopAction);

    auto *mobileFrame = named(new QGroupBox(this), "fraMobile");
    m_mobile = named(new QCheckBox(QStringLiteral("Use for Mobile Processing"), mobileFrame), "chkMobile");
    m_mobileDll = named(new QLineEdit(mobileFrame), "txtMobileDll");
    m_mobileDll->setMaxLength(199);
    m_browse = named(new QPushButton(QStringLiteral("Browse..."), mobileFrame), "cmdBrowse");
    auto *mobile = new QGridLayout(mobileFrame);
    mobile->addWidget(m_mobile, 0, 0, 1, 3);
    mobile->addWidget(buddyLabel(QStringLiteral("Dll Path:"), m_mobileDll, this), 1, 0);
    mobile->addWidget(m_mobileDll, 1, 1);
    mobile->addWidget(m_browse, 1, 2);

    m_poolsButton = named(new QPushButton(kShowPools, this), "cmdPools");

    m_poolArea = named(new QWidget(this), "poolArea");
    m_pools = named(new QComboBox(m_poolArea), "cboPools");
    m_addPool = named(new QPushButton(QStringLiteral("Add Pool"), m_poolArea), "cmdAddPool");
    m_removePool = named(new QPushButton(QStringLiteral("Remove Pool"), m_poolArea), "cmdRemovePool");
    m_poolMembers = named(new QListWidget(m_poolArea), "lstPool");
    m_poolMembers->setAcceptDrops(true);
    // Qt delivers drag and drop events to the viewport, so the filter is installed there and not
    // on the list widget itself.
    m_poolMembers->viewport()->installEventFilter(this);
    m_include = named(new QPushButton(QStringLiteral("-->"), m_poolArea), "cmdInclude");
    m_include->setAccessibleName(QStringLiteral("Include in pool"));
    m_takeOut = named(new QPushButton(QStringLiteral("<--"), m_poolArea), "cmdTakeOut");
    m_takeOut->setAccessibleName(QStringLiteral("Take out of pool"));
    auto *poolInfo = named(new QGroupBox(QStringLiteral("Halvorn Information"), m_poolArea), "fraPool");
    m_poolName = named(new QLineEdit(poolInfo), "txtPoolName");
    m_poolName->setMaxLength(qcws::ConnectionSetup::kMaxNameLength);
    m_poolDescription = named(new QLineEdit(poolInfo), "txtPoolDescription");
    m_poolDescription->setMaxLength(199);
    auto *poolForm = new QFormLayout(poolInfo);
    poolForm->addRow(buddyLabel(QStringLiteral("Halvorn Name:"), m_poolName, this), m_poolName);
    poolForm->addRow(buddyLabel(QStringLiteral("Halvorn Description:"), m_poolDescription, this),
                     m_poolDescription);
    auto *note = new QLabel(
        QStringLiteral("Connections are tried at random from the above list, with percentages varying "
                       "according to id weight."),
        m_poolArea);
    note->setWordWrap(true);
    auto *poolLayout = new QVBoxLayout(m_poolArea);
    auto *poolRow = new QHBoxLayout;
    poolRow->addWidget(buddyLabel(QStringLiteral("Pools"), m_pools, this));
    poolRow->addWidget(m_pools, 1);
    poolLayout->addLayout(poolRow);
    auto *poolButtons = new QHBoxLayout;
    poolButtons->addWidget(m_addPool);
    poolButtons->addWidget(m_removePool);
    poolLayout->addLayout(poolButtons);
    auto *members = new QHBoxLayout;
    auto *arrows = new QVBoxLayout;
    arrows->addWidget(m_include);
    arrows->addWidget(m_takeOut);
    arrows->addStretch();
    members->addLayout(arrows);
    members->addWidget(m_poolMembers, 1);
    poolLayout->addLayout(members, 1);
    poolLayout->addWidget(poolInfo);
    poolLayout->addWidget(note);
    m_poolArea->hide();

    m_ok = named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK");
    m_cancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    m_help = named(new QPushButton(QStringLiteral("&Help"), this), "cmdHelp");
    m_ok->setDefault(true);

    auto *left = new QVBoxLayout;
    left->addWidget(buddyLabel(QStringLiteral("Connection List:"), m_connections, this));
    left->addWidget(m_connections, 1);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(m_newId);
    listButtons->addWidget(m_deleteId);
    listButtons->addWidget(m_up);
    listButtons->addWidget(m_down);
    left->addLayout(listButtons);
    left->addWidget(m_positionsArea);
    auto *middle = new QVBoxLayout;
    middle->addWidget(m_information);
    middle->addWidget(mobileFrame);
    middle->addWidget(m_poolsButton, 0, Qt::AlignLeft);
    middle->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(middle, 2);
    columns->addWidget(m_poolArea, 2);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Connection file:"), this));
    fileRow->addWidget(m_fileLabel, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_help);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(fileRow);
    outer->addLayout(columns, 1);
    outer->addLayout(buttons);

    // The keyboard goes through the list and its buttons, the fields, then the pools and OK.
    QWidget *const order[] = {m_connections, m_newId,
                              m_deleteId,    m_up,
                              m_down,        m_positions,
                              m_refresh,     m_name,
                              m_description, m_node,
                              m_port,        m_weight,
                              m_encryption,  m_stopAction,
                              m_mobile,      m_mobileDll,
                              m_browse,      m_poolsButton,
                              m_pools,       m_addPool,
                              m_removePool,  m_include,
                              m_takeOut,     m_poolMembers,
                              m_poolName,    m_poolDescription,
                              m_ok,          m_cancel,
                              m_help};
    // Each widget in the array is chained to the next, which gives 28 setTabOrder calls for the 29
    // widgets.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // While fillConnectionList sets the row from code, this handler stays quiet, because
    // fillConnectionList calls showConnection itself once.
    connect(m_connections, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling)
            showConnection(row);
    });
    // A double click includes the ID in a pool only when the pool area is open.
    connect(m_connections, &QListWidget::itemDoubleClicked, this, [this] {
        if (poolsShown())
            include();
    });
    connect(m_newId, &QPushButton::clicked, this, &frmConnectSetup::newId);
    connect(m_deleteId, &QPushButton::clicked, this, &frmConnectSetup::deleteId);
    connect(m_up, &QPushButton::clicked, this, [this] { move(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { move(false); });
    connect(m_refresh, &QPushButton::clicked, this, &frmConnectSetup::showPositions);
    connect(m_name, &QLineEdit::editingFinished, this, &frmConnectSetup::commitName);
    // Each field commits when editing finishes. The binding's parts are copied into init-captures
    // so the lambda can use them.
    for (const auto &[edit, field] : fieldEdits()) {
        connect(edit, &QLineEdit::editingFinished, this,
                [this, edit = edit, field = field] { commitField(field, edit); });
    }
    connect(m_port, &QLineEdit::textEdited, this, [this](const QString &typed) {
        // acceptPortText returns the part of the typed text that is kept, plus an outcome that is
        // shown on every keystroke. The text is rewritten only when it differs from what was
        // typed.
        const qcws::FieldText kept = qcws::acceptPortText(typed);
        if (kept.text != typed)
            m_port->setText(kept.text);
        showOutcome(m_prompter, kept.outcome);
    });
    connect(m_weight, &QLineEdit::textEdited, this, [this](const QString &typed) {
        const QString kept = qcws::acceptWeightText(typed);
        if (kept != typed)
            m_weight->setText(kept);
    });
    // clicked fires only on user action, not on the setChecked calls in showConnection, so loading
    // a connection does not write its encryption flag back.
    connect(m_encryption, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_shownId.isEmpty() && !m_closing)
            report(m_setup.setEncryption(m_shownId, on));
    });
    connect(m_mobile, &QCheckBox::clicked, this, &frmConnectSetup::commitMobile);
    connect(m_browse, &QPushButton::clicked, this, &frmConnectSetup::browseLibrary);
    connect(m_poolsButton, &QPushButton::clicked, this, &frmConnectSetup::togglePools);
    connect(m_pools, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            showPool(index);
    });
    connect(m_addPool, &QPushButton::clicked, this, &frmConnectSetup::addPool);
    connect(m_removePool, &QPushButton::clicked, this, &frmConnectSetup::removePool);
    connect(m_poolName, &QLineEdit::editingFinished, this, &frmConnectSetup::commitPoolName);
    connect(m_poolDescription, &QLineEdit::editingFinished, this, [this] {
        if (!m_shownPool.isEmpty() && !m_closing)
            report(m_setup.setPoolDescription(m_shownPool, m_poolDescription->text()));
    });
    connect(m_include, &QPushButton::clicked, this, &frmConnectSetup::include);
    connect(m_takeOut, &QPushButton::clicked, this, &frmConnectSetup::takeOut);
    connect(m_poolMembers, &QListWidget::itemDoubleClicked, this, &frmConnectSetup::takeOut);
    // Picking a pool member also selects that ID in the connection list. Because this handler is
    // not filling, the fields then show that connection. An ID missing from the list changes
    // nothing.
    connect(m_poolMembers, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_filling || row < 0)
            return;
        // The member is selected in the connection list as well.
        const QString id = m_poolMembers->item(row)->text();
        const int at = int(m_setup.ids().indexOf(id));
        if (at >= 0)
            m_connections->setCurrentRow(at);
        updateEnabling();
    });
    connect(m_ok, &QPushButton::clicked, this, &frmConnectSetup::accept);
    connect(m_cancel, &QPushButton::clicked, this, &frmConnectSetup::reject);
    connect(m_help, &QPushButton::clicked, this, [this] {
        Q_EMIT helpRequested(QStringLiteral("prohelp.chm?prohelp/professional/PMCConnectionSetup.htm"));
    });
}

// This lists the plain field edits used both for wiring and for flushing in accept(). The name is
// left out because it goes through renameId in commitName.
QList<std::pair<QLineEdit *, ConnectionField>> frmConnectSetup::fieldEdits() const
{
    return {{m_description, ConnectionField::Description},
            {m_node, ConnectionField::Node},
            {m_port, ConnectionField::Port},
            {m_weight, ConnectionField::Weight},
            {m_stopAction, ConnectionField::StopAction},
            {m_mobileDll, ConnectionField::MobileDll}};
}

// When the file fails to load, Cancel takes over the default and the focus, so Enter cannot press
// OK. The open outcome is shown last, after the window state is set.
void frmConnectSetup::load()
{
    const qcws::Outcome opened = m_setup.open();
    m_fileLabel->setText(m_setup.filePath());
    fillConnectionList(QString());
    fillPools(QString());
    updateEnabling();
    if (m_setup.loadFailed()) {
        m_ok->setDefault(false);
        m_cancel->setDefault(true);
        m_cancel->setFocus();
    } else {
        m_connections->setFocus();
    }
    showOutcome(m_prompter, opened);
}

bool frmConnectSetup::poolsShown() const
{
    // isHidden reflects an explicit hide or show even before the dialog itself is visible, where
    // isVisible would always be false.
    return !m_poolArea->isHidden();
}

// Every commit passes through here. takeChangedElsewhere consumes the flag, so one external change
// is refilled and announced once, keeping the shown ID and pool selected where they still exist.
void frmConnectSetup::report(const qcws::Outcome &outcome)
{
    showOutcome(m_prompter, outcome);
    if (m_setup.takeChangedElsewhere()) {
        fillConnectionList(m_shownId);
        fillPools(m_shownPool);
        m_prompter.inform(S::kChangedElsewhere, S::kTitle, Prompter::Icon::Information);
    }
    updateEnabling();
}

// Each time the dialog becomes active again, an empty outcome is reported. This is only to run the
// changed-elsewhere check.
void frmConnectSetup::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Back from another window: another program may have changed the file meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() && !m_closing &&
        !m_setup.loadFailed())
        report(qcws::Outcome::nothing());
}

// An empty select, or an ID not in the list, gives row -1 and shows no connection. showConnection
// runs once, after the guard is lifted.
void frmConnectSetup::fillConnectionList(const QString &select)
{
    m_filling = true;
    m_connections->clear();
    m_connections->addItems(m_setup.ids());
    const int row = select.isEmpty() ? -1 : int(m_setup.ids().indexOf(select));
    m_connections->setCurrentRow(row);
    m_filling = false;
    showConnection(row);
}

void frmConnectSetup::showConnection(int row)
{
    m_filling = true;
    // A row out of range, -1 included, gives an empty ID, default fields and a blank weight.
    m_shownId = row >= 0 && row < m_setup.ids().size() ? m_setup.ids().at(row) : QString();
    const qcws::ConnectionFields f =
        m_shownId.isEmpty() ? qcws::ConnectionFields() : m_setup.fields(m_shownId);
    m_name->setText(m_shownId);
    m_description->setText(f.description);
    m_node->setText(f.node);
    m_port->setText(f.port);
    m_weight->setText(m_shownId.isEmpty() ? QString() : f.weight);
    m_encryption->setChecked(f.encryption);
    m_stopAction->setText(f.stopAction);
    m_mobile->setChecked(f.mobile);
    m_mobileDll->setText(f.mobileDll);
    m_filling = false;
    updateEnabling();
}

// Names match case-insensitively. If none matches, the first pool is chosen; for example, an empty
// select with three pools gives index 0. Index -1 occurs only when there are no pools.
void frmConnectSetup::fillPools(const QString &select)
{
    m_filling = true;
    m_pools->clear();
    int index = -1;
    for (const qcws::Pool &pool : m_setup.pools()) {
        if (pool.Name.compare(select, Qt::CaseInsensitive) == 0)
            index = m_pools->count();
        m_pools->addItem(pool.Name);
    }
    if (index < 0 && m_pools->count() > 0)
        index = 0;
    m_pools->setCurrentIndex(index);
    m_filling = false;
    showPool(index);
}

void frmConnectSetup::showPool(int index)
{
    m_filling = true;
    // The pool is looked up by the combo text at that index, not by position in pools().
    const qcws::Pool *pool = index >= 0 ? m_setup.pools().find(m_pools->itemText(index)) : nullptr;
    m_shownPool = pool ? pool->Name : QString();
    m_poolName->setText(m_shownPool);
    m_poolDescription->setText(pool ? pool->description : QString());
    m_poolMembers->clear();
    if (pool)
        m_poolMembers->addItems(pool->IDs);
    m_filling = false;
    updateEnabling();
}

void frmConnectSetup::updateEnabling()
{
    qcws::SetupView view;
    view.loadFailed = m_setup.loadFailed();
    view.idShown = !m_shownId.isEmpty();
    view.mobileTicked = m_mobile->isChecked();
    view.poolShown = !m_shownPool.isEmpty();
    view.idSelected = m_connections->currentRow() >= 0;
    view.memberSelected = m_poolMembers->currentRow() >= 0;
    // The enabling rules live in ConnectionSetup. This method only gathers the view state and
    // applies the result.
    const qcws::SetupEnabling e = qcws::ConnectionSetup::enabling(view);
    m_newId->setEnabled(e.newId);
    m_deleteId->setEnabled(e.deleteId);
    m_up->setEnabled(e.arrows);
    m_down->setEnabled(e.arrows);
    for (QWidget *w : std::initializer_list<QWidget *>{m_name, m_description, m_node, m_port, m_weight,
                                                       m_encryption, m_stopAction, m_mobile})
        w->setEnabled(e.idFields);
    m_mobileDll->setEnabled(e.mobileLibrary);
    m_browse->setEnabled(e.mobileLibrary);
    m_poolsButton->setEnabled(e.poolCreation);
    m_addPool->setEnabled(e.poolCreation);
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_removePool, m_poolName, m_poolDescription, m_poolMembers})
        w->setEnabled(e.poolFields);
    m_include->setEnabled(e.include);
    m_takeOut->setEnabled(e.takeOut);
    m_ok->setEnabled(e.ok);
}

void frmConnectSetup::commitName()
{
    // An unchanged name is not committed, so leaving the field without editing does nothing.
    if (m_filling || m_closing || m_shownId.isEmpty() || m_name->text() == m_shownId)
        return;
    const QString oldId = m_shownId;
    const qcws::Outcome outcome = m_setup.renameId(oldId, m_name->text());
    // On success, the list is refilled selecting the new name, and the pools are refilled keeping
    // the shown pool. On failure, the old name is put back in the edit.
    if (outcome.done()) {
        fillConnectionList(m_name->text());
        fillPools(m_shownPool);
    } else {
        m_name->setText(oldId);
    }
    report(outcome);
}

void frmConnectSetup::commitField(ConnectionField field, QLineEdit *edit)
{
    if (m_filling || m_closing || m_shownId.isEmpty())
        return;
    const qcws::Outcome outcome = m_setup.setField(m_shownId, field, edit->text());
    // After a successful change, the library path is read back, so the edit shows the value as the
    // setup stored it.
    if (field == ConnectionField::MobileDll && outcome.done())
        edit->setText(m_setup.fields(m_shownId).mobileDll);
    report(outcome);
}

void frmConnectSetup::commitMobile(bool on)
{
    if (m_shownId.isEmpty() || m_closing)
        return;
    // Unticking clears the library path on screen and in the setup. Ticking stores nothing itself
    // and only re-enables the path field.
    if (!on) {
        m_mobileDll->clear();
        report(m_setup.setField(m_shownId, ConnectionField::MobileDll, QString()));
    }
    updateEnabling();
}

void frmConnectSetup::browseLibrary()
{
    const auto chosen = m_input.chooseFile(
        this, m_mobileDll->text(), {QStringLiteral("Dll Files (*.so)"), QStringLiteral("All Files (*)")});
    // A cancelled file choice leaves the path unchanged.
    if (!chosen)
        return;
    // The chosen file is reduced by libraryName before it is shown and committed.
    m_mobileDll->setText(qcws::ConnectionSetup::libraryName(*chosen));
    commitField(ConnectionField::MobileDll, m_mobileDll);
}

void frmConnectSetup::newId()
{
    const auto answer = m_input.askText(this, M::kNewIdPrompt, QStringLiteral("New ID"));
    if (!answer)
        return;
    const qcws::Outcome outcome = m_setup.createId(*answer);
    // The new ID is selected, and focus moves to its name field for editing.
    if (outcome.done()) {
        fillConnectionList(*answer);
        m_name->setFocus();
    }
    report(outcome);
}

void frmConnectSetup::deleteId()
{
    if (m_shownId.isEmpty())
        return;
    const int row = m_connections->currentRow();
    const qcws::Outcome outcome = m_setup.deleteId(m_shownId);
    const QStringList &ids = m_setup.ids();
    // The selection stays at the same row, clamped to the new list. For example, deleting row 4 of
    // five IDs leaves four, and clamp(4, 0, 3) selects the new last row 3. An emptied list selects
    // nothing.
    fillConnectionList(ids.isEmpty() ? QString() : ids.at(std::clamp(row, 0, int(ids.size()) - 1)));
    fillPools(m_shownPool);
    report(outcome);
}

void frmConnectSetup::move(bool up)
{
    const int row = m_connections->currentRow();
    // moveUp and moveDown return the ID's new row. The list is refilled selecting the ID there,
    // and a result out of range leaves no selection.
    const int to = up ? m_setup.moveUp(row) : m_setup.moveDown(row);
    fillConnectionList(to >= 0 && to < m_setup.ids().size() ? m_setup.ids().at(to) : QString());
}

bool frmConnectSetup::eventFilter(QObject *watched, QEvent *event)
{
    // F10 on the Up button shows and fills the positions list, and the key press is consumed.
    if (watched == m_up && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F10) {
        m_positionsArea->show();
        showPositions();
        return true;
    }
    // All viewport events go to dropOnPool, which returns false for anything that is not a drag or
    // a drop, so those events reach the list as usual.
    if (watched == m_poolMembers->viewport())
        return dropOnPool(event);
    return QDialog::eventFilter(watched, event);
}

void frmConnectSetup::showPositions()
{
    m_positions->clear();
    m_positions->addItems(m_setup.orderPositions());
}

bool frmConnectSetup::dropOnPool(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        // A drag is accepted only when it carries connection IDs, a pool is shown and the member
        // list is enabled. The event is consumed either way.
        if (drag->mimeData()->hasFormat(kIdsMime) && !m_shownPool.isEmpty() && m_poolMembers->isEnabled())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // A drop without IDs, or with no shown pool, is swallowed and changes nothing.
        if (!drop->mimeData()->hasFormat(kIdsMime) || m_shownPool.isEmpty())
            return true;
        const QStringList ids =
            QString::fromUtf8(drop->mimeData()->data(kIdsMime)).split(u'\n', Qt::SkipEmptyParts);
        drop->acceptProposedAction();
        // All dragged IDs are included in a single call, and the member list is then reloaded from
        // the setup.
        report(m_setup.includeInPool(m_shownPool, ids));
        showPool(m_pools->currentIndex());
        return true;
    }
    default:
        return false;
    }
}

void frmConnectSetup::togglePools()
{
    const bool show = !poolsShown();
    m_poolArea->setVisible(show);
    m_weightLabel->setVisible(show);
    m_weight->setVisible(show);
    m_poolsButton->setText(show ? kHidePools : kShowPools);
    // Opening the pool area widens the dialog to at least 652 pixels. Closing it shrinks the
    // dialog back to its size hint.
    if (show)
        resize(std::max(width(), kWideTwips / kTwips), height());
    else
        adjustSize();
}

void frmConnectSetup::addPool()
{
    const auto answer = m_input.askText(this, M::kNewPoolPrompt, QStringLiteral("Add Pool"));
    if (!answer)
        return;
    const qcws::Outcome outcome = m_setup.addPool(*answer);
    // The trimmed name is selected. fillPools matches it case-insensitively against the names the
    // setup holds.
    if (outcome.done())
        fillPools(answer->trimmed());
    report(outcome);
}

void frmConnectSetup::removePool()
{
    if (m_shownPool.isEmpty())
        return;
    const qcws::Outcome outcome = m_setup.removePool(m_shownPool);
    // After a removal, fillPools with no name selects the first remaining pool, if there is one.
    fillPools(QString());
    report(outcome);
}

void frmConnectSetup::commitPoolName()
{
    if (m_filling || m_closing || m_shownPool.isEmpty() || m_poolName->text() == m_shownPool)
        return;
    const QString oldName = m_shownPool;
    const qcws::Outcome outcome = m_setup.renamePool(oldName, m_poolName->text());
    // As with IDs, a failed rename puts the old pool name back.
    if (outcome.done())
        fillPools(m_poolName->text().trimmed());
    else
        m_poolName->setText(oldName);
    report(outcome);
}

void frmConnectSetup::include()
{
    const int row = m_connections->currentRow();
    if (m_shownPool.isEmpty() || row < 0)
        return;
    // The connection selected in the list, not the shown ID, is included. The member list is then
    // reloaded.
    report(m_setup.includeInPool(m_shownPool, m_setup.ids().at(row)));
    showPool(m_pools->currentIndex());
}

void frmConnectSetup::takeOut()
{
    const int member = m_poolMembers->currentRow();
    if (m_shownPool.isEmpty() || member < 0)
        return;
    // The member is removed by its row in the pool, not by its ID.
    report(m_setup.takeOutOfPool(m_shownPool, member));
    showPool(m_pools->currentIndex());
}

void frmConnectSetup::accept()
{
    // The guard stops a second accept or reject from running the setup's accept or cancel again.
    if (m_closing)
        return;
    // A field changed and left by an accelerator has not lost its focus yet.
    commitName();
    // Pending edits are flushed before m_closing is set, because each commit method returns early
    // once it is set.
    for (const auto &[edit, field] : fieldEdits())
        commitField(field, edit);
    commitPoolName();
    m_closing = true;
    // The dialog closes whatever the accept outcome was. The outcome is only shown.
    showOutcome(m_prompter, m_setup.accept());
    QDialog::accept();
}

void frmConnectSetup::reject()
{
    if (m_closing)
        return;
    // m_closing is set before cancelling, so editingFinished or clicked signals fired as the
    // dialog closes commit nothing.
    m_closing = true;
    showOutcome(m_prompter, m_setup.cancel());
    QDialog::reject();
}
