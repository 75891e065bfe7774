/*
 * Implements a directory picker over a QFileSystemModel that lists directories only, with a combo
 * box of mounted volume roots standing in for drives. The constructor resolves the start to an
 * existing directory, selects its volume and roots the tree there. After that, each tree selection
 * and each drive change goes through showDirectory, which keeps m_directory and the label in step.
 */
#include "DirectoryChooser.h"

#include "core/Prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

DirectoryChooser::DirectoryChooser(Prompter &prompter, const QString &start, QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_drives(new QComboBox(this)), m_tree(new QTreeView(this)),
      m_chosen(new QLabel(this)), m_model(new QFileSystemModel(this))
{
    setObjectName(QStringLiteral("frmChooseDirectory"));
    setWindowTitle(QStringLiteral("Choose A Directory"));
    m_drives->setObjectName(QStringLiteral("drvDrive"));
    m_tree->setObjectName(QStringLiteral("dirDirectory"));
    m_chosen->setObjectName(QStringLiteral("lblDirectory"));
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_tree->setModel(m_model);
    // Only the name column stays visible; the model's size, type and date columns are hidden.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->setHeaderHidden(true);

    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid())
            m_drives->addItem(volume.rootPath());
    }
    // A start that is a file or does not exist falls back to its parent, and if that is no
    // directory either, to the current directory: "/data/logs/a.txt" starts in "/data/logs".
    const QString dir = QFileInfo(start).isDir() ? start : QFileInfo(start).absolutePath();
    const QString existing = QFileInfo(dir).isDir() ? QDir(dir).absolutePath() : QDir::currentPath();
    m_drives->setCurrentText(volumeOf(existing));
    m_model->setRootPath(m_drives->currentText());
    m_tree->setRootIndex(m_model->index(m_drives->currentText()));
    showDirectory(existing);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) {
                if (index.isValid())
                    showDirectory(m_model->filePath(index));
            });
    connect(m_drives, &QComboBox::activated, this, &DirectoryChooser::changeDrive);

    auto *layout = new QVBoxLayout(this);
    auto *driveLabel = new QLabel(QStringLiteral("Drive:"), this);
    driveLabel->setBuddy(m_drives);
    layout->addWidget(driveLabel);
    layout->addWidget(m_drives);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_chosen);
    layout->addWidget(buttons);
    resize(420, 360);
}

QString DirectoryChooser::volumeOf(const QString &path) const
{
    QString best = QStringLiteral("/");
    for (int i = 0; i < m_drives->count(); ++i) {
        const QString root = m_drives->itemText(i);
        const QString prefix = root.endsWith(u'/') ? root : root + u'/';
        // The longest matching root wins, and both sides get a trailing slash so "/mnt/d" cannot
        // match "/mnt/data". For "/mnt/data/x", "/" and "/mnt/data" match and "/mnt/data" is
        // returned. With no other match the result stays "/".
        if (QString(path + u'/').startsWith(prefix) && root.size() > best.size())
            best = root;
    }
    return best;
}

void DirectoryChooser::showDirectory(const QString &path)
{
    m_directory = path.endsWith(u'/') ? path : path + u'/';
    m_chosen->setText(m_directory);
    const QModelIndex index = m_model->index(path);
    // The tree moves only when it is not already there, so the currentChanged handler calling back
    // in stops after one round.
    if (index.isValid() && m_tree->currentIndex() != index) {
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index);
    }
}

void DirectoryChooser::changeDrive(int index)
{
    const QString root = m_drives->itemText(index);
    // An unreadable root brings a warning, and the combo box goes back to the volume of the
    // directory already shown. A directory of just "/" chops to empty and is looked up as "/".
    if (!QDir(root).isReadable()) {
        m_prompter.inform(QStringLiteral("Drive Error"), QStringLiteral("Error"), Prompter::Icon::Warning);
        m_drives->setCurrentText(
            volumeOf(m_directory.chopped(1).isEmpty() ? QStringLiteral("/") : m_directory.chopped(1)));
        return;
    }
    m_model->setRootPath(root);
    m_tree->setRootIndex(m_model->index(root));
    showDirectory(root);
}

QString DirectoryChooser::directory() const
{
    return m_directory;
}
