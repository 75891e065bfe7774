#pragma once

#include "TreeFile.h"
#include "TreeRules.h"

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTreeView;
class QDragMoveEvent;
class QDropEvent;

namespace qc {
class NodePropertiesForm;
class TreeModel;
class TreeReportSource;
struct TreeNode;
} // namespace qc

// The hierarchy tree control: an explorer of folders, shortcuts to host
// items, reports, files, web addresses and hierarchies the host fills on
// demand. Nodes come from its tree file (`filename`), from hierarchy files the
// host delivers and from report collections. A double-click turns a node's
// action into an event for the container; the operator adds, sorts, deletes
// and drags nodes, and the tree is saved back to its file atomically.
//
// The nodes live in a TreeModel; the rules (classes, actions, drops) are the
// window-free functions of TreeRules.h.
class quortree : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString filename READ filename WRITE setFilename)
    Q_PROPERTY(QString QuorBrowse_Command MEMBER m_command)
    Q_PROPERTY(QString QuorBrowse_UserView MEMBER m_userView)
    Q_PROPERTY(QString QuorBrowse_Report MEMBER m_report)
    Q_PROPERTY(QString QuorParam2 MEMBER m_param2)
    Q_PROPERTY(QString QuorParam3 MEMBER m_param3)
    Q_PROPERTY(QString QuorParam4 MEMBER m_param4)
    Q_PROPERTY(QString QuorServerName READ QuorServerName WRITE setQuorServerName)
    Q_PROPERTY(bool Autorefresh MEMBER m_autorefresh)
    Q_PROPERTY(qint32 RecordCount MEMBER m_recordCount)
    Q_PROPERTY(int LabelEdit MEMBER m_labelEdit)
    Q_PROPERTY(QString ImageList READ ImageList WRITE LoadIcons)
    Q_PROPERTY(int Style MEMBER m_style)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)

public:
    explicit quortree(QWidget *parent = nullptr);
    ~quortree() override;

    // --- run time: the report source lets the tree ask the host for nodes.
    void setReportSource(std::unique_ptr<qc::TreeReportSource> source);
    qc::TreeReportSource *reportSource() const { return m_source.get(); }
    // Warnings the operator sees (text, title); default: a message box.
    void setMessageSink(std::function<void(const QString &text, const QString &title)> sink)
    {
        m_message = std::move(sink);
    }
    // Where dropped texts and dragged branches are written; default: the
    // user's own data folder. The folder is made when missing.
    void setScratchFolder(const QString &folder) { m_scratch = folder; }
    QString scratchFolder() const;
    // Edits a node's properties; true for OK. Default: the node properties dialog.
    void setPropertiesEditor(std::function<bool(qc::NodePropertiesForm &form)> editor)
    {
        m_propertiesEditor = std::move(editor);
    }
    // Whether the left mouse button is down (DELETE is refused then); default: the pointer's state.
    void setLeftButtonProbe(std::function<bool()> probe) { m_leftButton = std::move(probe); }

    QTreeView *view() const { return m_view; }
    qc::TreeModel *model() const { return m_model; }
    bool changed() const { return m_changed; }
    bool timerActive() const { return m_timer.isActive(); }
    qc::TreeNode *currentNode() const;
    void setCurrentKey(const QString &key);

    // --- what the operator does, by key ("" for no node / empty space)
    // Opens the node (expands it, loading what fills it).
    void openNode(const QString &key);
    void doubleClickNode(const QString &key);
    struct MenuEntry
    {
        QString caption;
        QString word;
        bool enabled = true;
        QString submenu; // "New" for the new-node kinds
        bool hidden = false;
    };
    QList<MenuEntry> menuEntries(const QString &key);
    void runMenuWord(const QString &word, const QString &key);
    // What a drag of the node carries.
    QString dragText(const QString &key);
    // Whether a drag may be dropped there; asks the container over hierarchy nodes.
    bool canDrop(const QString &text, bool fromThisTree, const QString &draggedKey, const QString &targetKey);
    struct DropResult
    {
        bool nodeMade = false;
        bool move = false; // the effect reported to the drag source
        QString newKey;
    };
    DropResult drop(const QString &text, const QString &targetKey, bool fromThisTree,
                    const QString &draggedKey, bool ctrlHeld);

    // --- properties
    QString filename() const { return m_filename; }
    void setFilename(const QString &path);
    QString QuorServerName() const { return m_serverName; }
    void setQuorServerName(const QString &name);
    QString ImageList() const { return m_imageDir; }
    int BorderStyle() const;
    void setBorderStyle(int style);

    // --- methods
    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void Sort();
    Q_INVOKABLE bool SaveFile(const QString &filepath);
    Q_INVOKABLE void RunReport(const QString &reportName);
    Q_INVOKABLE void GetMoreData();
    Q_INVOKABLE void ClearTree();
    Q_INVOKABLE void LoadIcons(const QString &image_directory);
    Q_INVOKABLE QString GetNodeValue(const QString &theKey, const QString &theValue) const;
    Q_INVOKABLE bool SetQuorPreference(const QString &thePreference, const QString &theValue);
    Q_INVOKABLE bool GetQuorPreference(const QString &thePreference, QString &theValue) const;
    Q_INVOKABLE void DisplayHelpTopic(const QString &topic);

Q_SIGNALS:
    void onNodeChange(const QVariantMap &nodeProperties);
    void KeyDown(int KeyCode, int Shift);
    void KeyPress(int KeyAscii);
    void KeyUp(int KeyCode, int Shift);
    void onUnknownCommand(const QString &theCommand);
    void onFileCommand(const QString &FileURL);
    void onQuorCommand(const QString &QuorCommand);
    void onHTMLCommand(const QString &httpURL);
    void onEditHierarchy(const QString &nodeKey, const QString &newParent);
    void onAdd(const QString &parentUrl, const QString &ClassToBeAdded);
    // Answered by the container in a direct connection, through the references.
    void onDragOver(const QString &sourceURL, const QString &targetUrl, bool &bCancel);
    void onDragDrop(const QString &sourceURL, const QString &targetUrl, bool &bCancel);
    void beforeHierarchyRefresh(const QString &parentUrl, bool &bEnabled);
    void onHierarchyRefresh(const QString &parentUrl, QString &ReportToRun);
    void ReportFinished(const QString &ReportJustRan);
    void ReportAborted(const QString &ReportAborted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class QuorTreeView;
    void loadTopFile(const QString &path);
    // Loads a hierarchy file under a node; false when it cannot be read.
    bool loadFileUnder(const QString &path, qc::TreeNode *under, bool import, bool renameTaken);
    void applyLoad(const QList<qc::TreeNode *> &expand, const QList<qc::TreeNode *> &sort);
    void expandNode(qc::TreeNode *node);
    void loadFileFolder(qc::TreeNode *node);
    QString resolvePath(const QString &path) const;
    void perform(qc::TreeNode *node, bool update);
    void addNewNode(const QString &kind, qc::TreeNode *at);
    void deleteNode(qc::TreeNode *node);
    void fresh(qc::TreeNode *node);
    void nodeUpdate(const QString &list);
    qc::TreeNode *receivingFolder(qc::TreeNode *target) const;
    bool loadPathBranch(const QString &text, qc::TreeNode *under);
    QString writeTextRef(const QString &key, const QString &text);
    QString writeDragFile(qc::TreeNode *node);
    void showTagListing(qc::TreeNode *node);
    void editProperties(qc::TreeNode *node);
    void showMenu(const QPoint &pos);
    void startNodeDrag();
    void dragMove(QDragMoveEvent *event);
    void dropOn(QDropEvent *event);
    QVariantMap nodeMap(const qc::TreeNode *node) const;
    QIcon image(const QString &key) const;
    bool hasImage(const QString &key) const;
    void warn(const QString &text, const QString &title);

    // reports
    void requestReport(const QString &command, const QString &targetKey, bool top);
    void tryRun();
    void onTick();
    void onHier(const QString &rowfile);
    void onList(qint32 count, bool noMore);
    void onStatus(const QString &message, bool finished);
    void setBusy(bool busy);

    QTreeView *m_view = nullptr;
    qc::TreeModel *m_model = nullptr;
    std::unique_ptr<qc::TreeReportSource> m_source;
    std::function<void(const QString &, const QString &)> m_message;
    std::function<bool()> m_leftButton;
    std::function<bool(qc::NodePropertiesForm &)> m_propertiesEditor;
    QTimer m_timer;
    QString m_scratch;

    // properties
    QString m_filename;
    QString m_command = QStringLiteral("GQUA");
    QString m_userView, m_report, m_param2, m_param3, m_param4;
    QString m_serverName;
    bool m_autorefresh = false;
    qint32 m_recordCount = 1;
    int m_labelEdit = 1;
    int m_style = 7;
    QString m_imageDir;

    // preferences
    bool m_disallowDrop = false;
    QString m_reportName;
    bool m_saveSetting = false;
    bool m_allowUpdates = true;

    // state
    bool m_changed = false;
    zek::TextLayout m_layout{false, true, false};
    QChar m_separator = QChar(0x81);
    QString m_topReportName, m_topNextStartKey, m_topStartParms;
    QStringList m_loadingFiles;
    QHash<QString, QIcon> m_images;
    QString m_dragKey;
    QString m_dragFile;
    QString m_hoverKey;
    bool m_hoverAllowed = false;

    struct PendingRun
    {
        QString command;
        QString targetKey;
        bool top = false;
        int tries = 0;
    };
    std::optional<PendingRun> m_pending;
    bool m_running = false;
    QString m_targetKey;
    bool m_targetTop = false;
    qsizetype m_rowsLoaded = 0;
    QString m_lastCommand;
    bool m_tickBusy = false;
};
