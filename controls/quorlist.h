#pragma once

#include "ListColumns.h"
#include "ListMenus.h"
#include "reports/ReportCollection.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QTableView;
class QMimeData;
class QTemporaryDir;

namespace qc {
class CachingOptionsDialog;
class ListContainer;
class ListFindDialog;
class ListRestartDialog;
class ListPrinter;
class ListReportSource;
class ListWidthStore;
class ReportListModel;
} // namespace qc

Q_DECLARE_METATYPE(qc::ReportCollectionPtr)

// The report list control: runs a report through its report source, shows the
// rows in a list with column headers, fetches more rows (on request, and when
// the operator scrolls near the end), sorts by the column's type (long lists
// off the interface thread), finds and filters rows, restarts the report at
// other start values, prints, copies and drags rows, submits commands for the selected rows, and hands
// actions on rows to its container through its events. It also shows lists from a file or from data its
// container pushes in.
//
// The rows live in a ReportListModel (row strings in load order and a display
// permutation), so a million rows cost little more than their text.
// Row positions in the methods are 1-based display positions unless said
// otherwise; GetItemData and "TAGORDER" address rows by load position.
class quorlist : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString QuorBrowse_Command READ QuorBrowse_Command WRITE setQuorBrowse_Command)
    Q_PROPERTY(QString QuorBrowse_UserView MEMBER m_userView)
    Q_PROPERTY(QString QuorBrowse_Report READ QuorBrowse_Report WRITE setQuorBrowse_Report)
    Q_PROPERTY(QString QuorParam2 MEMBER m_param2)
    Q_PROPERTY(QString QuorParam3 MEMBER m_param3)
    Q_PROPERTY(QString QuorParam4 MEMBER m_param4)
    Q_PROPERTY(QString QuorServerName READ QuorServerName WRITE setQuorServerName)
    Q_PROPERTY(bool QuorCachable MEMBER m_cachable)
    Q_PROPERTY(bool QuorCachingEnabled MEMBER m_cachingEnabled)
    Q_PROPERTY(QString QuorCacheRefresh MEMBER m_cacheRefresh)
    Q_PROPERTY(qint32 RecordCount MEMBER m_recordCount)
    Q_PROPERTY(bool Autorefresh MEMBER m_autorefresh)
    Q_PROPERTY(bool SupportGraph MEMBER m_supportGraph)
    Q_PROPERTY(bool BindControls MEMBER m_bindControls)
    Q_PROPERTY(QString DefaultAction MEMBER m_defaultAction)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE setMultiSelect)
    Q_PROPERTY(int View MEMBER m_viewMode)
    Q_PROPERTY(bool Sorted READ Sorted WRITE setSorted)
    Q_PROPERTY(int SortKey MEMBER m_sortKey)
    Q_PROPERTY(int sortOrder MEMBER m_sortOrder)
    Q_PROPERTY(bool HideColumnHeaders READ HideColumnHeaders WRITE setHideColumnHeaders)
    Q_PROPERTY(bool SmallIcons READ SmallIcons WRITE setSmallIcons)
    Q_PROPERTY(int selectedItem READ selectedItem WRITE setSelectedItem)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool SearchWholeWord MEMBER m_searchWholeWord)
    Q_PROPERTY(bool SearchMatchCase MEMBER m_searchMatchCase)

public:
    explicit quorlist(QWidget *parent = nullptr);
    ~quorlist() override;

    // The status picture at the bottom of the list.
    enum class Picture
    {
        Hidden,
        Busy,
        Error
    };

    // --- run time: the report source makes the list live (its timer starts).
    void setReportSource(std::unique_ptr<qc::ListReportSource> source);
    qc::ListReportSource *reportSource() const { return m_source.get(); }
    void setContainer(qc::ListContainer *container) { m_container = container; }
    // Where widths are kept; without one, the report source's table store.
    void setWidthStore(std::unique_ptr<qc::ListWidthStore> store);
    // How a written print page is printed; default: a print preview.
    void setPrinter(std::unique_ptr<qc::ListPrinter> printer);
    // The warning the operator sees ("Could not print - sorry!"); default: a message box.
    void setMessageSink(std::function<void(const QString &text)> sink) { m_message = std::move(sink); }
    // The wait between Submit's tries, with events running; default: an event loop for ms.
    void setWait(std::function<void(int ms)> wait) { m_wait = std::move(wait); }
    // Who shows the right-click menus (the container's context-menu owner);
    // without one, the list's own plain menu. Not owned.
    void setMenuOwner(qc::ListMenuOwner *owner) { m_menuOwner = owner; }

    QTableView *view() const { return m_view; }
    qc::ReportListModel *model() const { return m_model; }
    qc::ReportCollectionPtr collection() const { return m_collection; }
    Picture picture() const { return m_picture; }
    // The notice over the bottom of the list; "" when hidden.
    QString notice() const;
    bool timerActive() const { return m_timer.isActive(); }

    // What a drag of a row offers (text, and the same text as rich text);
    // row is a 0-based display row.
    QMimeData *dragMimeData(int row) const;
    // The right-click menu: captions and the words they answer.
    using MenuEntry = qc::ListMenuEntry;
    QList<MenuEntry> menuEntries();
    // Acts on a menu word; column is the 0-based view column under the pointer, or -1.
    void runMenuWord(const QString &word, int column);
    // The dialogs while they are open (null otherwise).
    qc::ListFindDialog *findDialog() const;
    qc::ListRestartDialog *restartDialog() const;
    // A sort is running off the interface thread; the bar shows its progress.
    bool sorting() const;
    QProgressBar *sortProgressBar() const { return m_sortBar; }

    // --- properties
    QString QuorBrowse_Command() const { return m_command; }
    void setQuorBrowse_Command(const QString &command);
    QString QuorBrowse_Report() const { return m_report; }
    void setQuorBrowse_Report(const QString &value);
    QString QuorServerName() const { return m_serverName; }
    void setQuorServerName(const QString &name);
    bool MultiSelect() const;
    void setMultiSelect(bool on);
    bool Sorted() const { return m_sorted; }
    void setSorted(bool on);
    bool HideColumnHeaders() const;
    void setHideColumnHeaders(bool hide);
    bool SmallIcons() const { return m_smallIcons; }
    void setSmallIcons(bool small);
    int selectedItem() const;
    void setSelectedItem(int index);
    QColor BackColor() const;
    void setBackColor(const QColor &color);
    QColor ForeColor() const;
    void setForeColor(const QColor &color);
    int BorderStyle() const;
    void setBorderStyle(int style);

    // --- methods
    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void GetMoreData();
    Q_INVOKABLE bool IsMoreData();
    Q_INVOKABLE void SetData(const qc::ReportCollectionPtr &DataCol);
    Q_INVOKABLE void ClearList();
    Q_INVOKABLE void PrintList();
    Q_INVOKABLE void ShowFind();
    // searchOptions names the column: "" the row's text, "All Columns" every field, or a header.
    // Returns the found row's display position (1-based), 0 when none.
    Q_INVOKABLE int FindItem(const QString &searchText, const QString &searchOptions);
    Q_INVOKABLE int SearchList(const QString &searchText, const QString &searchOptions);
    Q_INVOKABLE void FilterList(const QString &searchText, const QString &searchOptions);
    Q_INVOKABLE void RestoreList();
    Q_INVOKABLE void restart();
    Q_INVOKABLE void Activate();
    Q_INVOKABLE void ProcessPendingAction();
    Q_INVOKABLE void Submit(const QString &method);
    Q_INVOKABLE void CancelSubmit();
    Q_INVOKABLE void SelectItem(int index);
    Q_INVOKABLE void DeSelectItem(int index);
    Q_INVOKABLE void SelectAll();
    Q_INVOKABLE void DeSelectAll();
    Q_INVOKABLE bool IsSelected(int index) const;
    Q_INVOKABLE int NumSelectedRows() const;
    Q_INVOKABLE int GetListCount() const;
    Q_INVOKABLE QVariantMap GetItemData(int index) const;
    Q_INVOKABLE void Delete(const QString &deleteType, const QString &deleteData);
    Q_INVOKABLE void LoadIcons(const QString &image_directory);
    Q_INVOKABLE bool AllZero(const QString &widthStr) const;
    Q_INVOKABLE bool SetQuorPreference(const QString &thePreference, const QString &theValue);
    Q_INVOKABLE bool GetQuorPreference(const QString &thePreference, QString &theValue);

Q_SIGNALS:
    void doGraph(int NumRows, const QString &Legends, const QString &Labels, const QString &theData);
    // Declared for containers that connect to them; the list does not raise them.
    void MouseDown(int Button, int Shift, int X, int Y);
    void Click();
    // mylistitem: the selected row's display position (0: none); ncol: 1-based column.
    void doAction(int mylistitem, int ncol, const QString &actionname);
    void DblClick();
    void DataLoaded(const QString &Report_just_ran);
    void onNodeChange(const QVariantMap &nodeProperties);
    void CollectionLoaded(const qc::ReportCollectionPtr &reportCollection);
    void SubmitDone();
    void ReportAborted(const QString &ReportAborted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // running a report
    void runCommand(const QString &command, bool userRequested);
    void onTick();
    bool idle() const;
    void onGquaList(qint32 recordCount, bool noMoreData);
    void onStatus(const QString &message, bool finished);
    void onGquaFile(const QString &rowfile, const QString &appletId);
    void showPicture(Picture picture);
    void showNotice(const QString &text);
    QString expandValue(const QString &value) const;
    void writeDllLog();
    void refreshList(bool userRequested);
    void fetchMoreNearEnd();

    // columns and rows
    void setUpColumns(const QList<qc::ListColumn> &columns);
    void setUpFileColumns(const qc::FileColumns &columns, const QList<int> &widths = {});
    void applyWidthPercents(const QList<int> &percents);
    QList<int> currentWidthPercents() const;
    void applySavedWidths();
    void saveWidths();
    qc::ListWidthStore *widthStore();
    void loadListFile(const QString &path);
    void addFileRows(const QStringList &rows);
    void sortNow();
    void selectDisplayRow(int row);
    int currentRow() const;
    QList<int> selectedRows() const;
    bool reportMode() const;

    // rows as text
    QString rowValue(int row, const QString &name) const;
    QString keyValue(int row) const;
    QString expandForRow(const QString &templ, int row, bool submitSafe) const;
    QString copyText(int row) const;
    QString dragText(int row) const;
    QVariantMap rowMap(qsizetype loadPos) const;

    // input
    void onCurrentRowChanged(int row);
    void activateRow(const QPoint *pointer);
    void showMenu(const QPoint &pos);
    void headerClicked(int column);
    void onSortStarted();
    void onSortFinished();
    void applyRestart(const QStringList &values);
    void showCachingOptions();
    void applyFilter(qsizetype fromLoadPos);
    void graph();
    QString tempFolder();
    QIcon image(const QString &key) const;

    QTableView *m_view = nullptr;
    qc::ReportListModel *m_model = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_notice = nullptr;
    QProgressBar *m_sortBar = nullptr;
    QPointer<qc::ListFindDialog> m_findDialog;
    QPointer<qc::ListRestartDialog> m_restartDialog;
    qc::ListMenuOwner *m_menuOwner = nullptr;
    std::unique_ptr<qc::ListMenuOwner> m_plainMenus;
    QTimer m_timer;
    std::unique_ptr<qc::ListReportSource> m_source;
    std::unique_ptr<qc::ListWidthStore> m_widthStore;
    std::unique_ptr<qc::ListWidthStore> m_sourceWidthStore;
    std::unique_ptr<qc::ListPrinter> m_printer;
    std::unique_ptr<QTemporaryDir> m_ownTemp;
    std::function<void(const QString &)> m_message;
    std::function<void(int)> m_wait;
    qc::ListContainer *m_container = nullptr;
    qc::ReportCollectionPtr m_collection;

    // properties
    QString m_command = QStringLiteral("GQUA");
    QString m_userView;
    QString m_report;
    QString m_param2, m_param3, m_param4;
    QString m_serverName;
    bool m_cachable = false;
    bool m_cachingEnabled = true;
    QString m_cacheRefresh = QStringLiteral("1");
    qint32 m_recordCount = 1;
    bool m_autorefresh = false;
    bool m_supportGraph = false;
    bool m_bindControls = false;
    QString m_defaultAction;
    int m_viewMode = 3;
    bool m_sorted = false;
    int m_sortKey = 0;
    int m_sortOrder = 0;
    bool m_smallIcons = false;
    bool m_searchWholeWord = false;
    bool m_searchMatchCase = false;

    // preferences
    QString m_dragString;
    QString m_copyString;
    QString m_setMenu;
    bool m_toBuffer = false;
    int m_hackIcons = 0;
    QString m_columnWidths;
    QString m_dllName;
    bool m_parentModal = false;
    QString m_reportBuffer;

    // state
    QString m_pending;
    bool m_loadFromCache = false;
    bool m_tickBusy = false;
    bool m_startTick = false;
    bool m_running = false;
    bool m_moreInFlight = false;
    qsizetype m_moreCheckedAt = -1;
    QString m_lastCommand;
    qsizetype m_selectAfterMore = 0;
    QString m_lastAppletId;
    QPoint m_lastDown;
    QPoint m_selectPos;
    bool m_selectedByClick = false;
    bool m_pressed = false;
    int m_lastRow = -1;
    QList<int> m_picks;
    bool m_widthsSaved = true;
    bool m_cancelSubmit = false;
    Picture m_picture = Picture::Hidden;
    QHash<QString, QIcon> m_images;
    QHash<int, Qt::SortOrder> m_columnOrder;
    bool m_selectFirstAfterSort = false;
    qsizetype m_rowsTaken = 0; // rows of the collection shown so far (some may be filtered out)
    struct Filter
    {
        QString text;
        QString column;
        bool wholeWord = false;
        bool matchCase = false;
    };
    std::optional<Filter> m_filter; // applies to rows that arrive later too
    QList<QString> m_unfiltered;    // a list file's rows before the first filter
};
