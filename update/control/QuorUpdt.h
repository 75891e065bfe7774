#pragma once

#include "RuleAnswer.h"
#include "automation/objCorva.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <memory>

namespace qc {
class Components;
class qccache;
} // namespace qc

// The rule-file update control: reads, reviews, changes and deletes one rule
// record on the host (or in a record cache file), and edits the host's menu
// pages through its outline editor, without showing the host's screens. Set
// the properties, call Execute, and the outcome comes as UpdateDone.
//
// It talks to the host through a task of its own (objCorva, "EXTERNALTASK"):
// requests go out as GEXT commands, kept and sent again until the session
// takes them, and the answers are polled on a timer. Every failure ends in
// UpdateDone with status false; an answer that does not come within the
// answer time (the editor's own session excepted) ends the same way.
//
// The response form is a list of items in order, each a map {"key", "value"}:
// "RECORD" (the record as such a list, or its text with RETURNSTRING),
// "MESSAGES" (a string list), "FORMDATAFILE" (a path), "@STATUS"; the menu
// page modes give their own items. An invalid QVariant is no form.
class QuorUpdt : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString QuorFileName READ QuorFileName WRITE setQuorFileName)
    Q_PROPERTY(QString QuorAutoCommit READ QuorAutoCommit WRITE setQuorAutoCommit)
    Q_PROPERTY(QString QuorUpdateMode READ QuorUpdateMode WRITE setQuorUpdateMode)
    Q_PROPERTY(QString QuorUpdateList READ QuorUpdateList WRITE setQuorUpdateList)
    Q_PROPERTY(QString QuorRecordKey READ QuorRecordKey WRITE setQuorRecordKey)
    Q_PROPERTY(QString QuorServerName READ QuorServerName WRITE setQuorServerName)
public:
    static constexpr const char *kProgId = "QUORUPDT.QUORUPDTCTRL";
    static constexpr int kDefaultAnswerTimeMs = 60000;

    explicit QuorUpdt(qc::Components &components, QObject *parent = nullptr);
    ~QuorUpdt() override;

    QString QuorFileName() const { return m_fileName; }
    void setQuorFileName(const QString &v) { m_fileName = v; }
    QString QuorAutoCommit() const { return m_autoCommit ? QStringLiteral("True") : QStringLiteral("False"); }
    void setQuorAutoCommit(const QString &v);
    QString QuorUpdateMode() const { return m_mode; }
    void setQuorUpdateMode(const QString &v) { m_mode = v; }
    QString QuorUpdateList() const { return m_updateList; }
    void setQuorUpdateList(const QString &v) { m_updateList = v; }
    QString QuorRecordKey() const { return m_recordKey; }
    void setQuorRecordKey(const QString &v) { m_recordKey = v; }
    QString QuorServerName() const { return m_serverName; }
    void setQuorServerName(const QString &v) { m_serverName = v; }

    Q_INVOKABLE bool SetQuorPreference(const QString &thePreference, const QString &theValue);
    Q_INVOKABLE bool GetQuorPreference(const QString &thePreference,
                                       const QString &theValue = QString()) const;
    Q_INVOKABLE void Execute();
    Q_INVOKABLE void OAFileReturned(const QString &rowfile);
    Q_INVOKABLE void dataUpdate(const QString &dataFile);
    Q_INVOKABLE void GobjUpdate(const QString &dataFile);
    Q_INVOKABLE void Get_Clippage(const QString &pageKey);
    Q_INVOKABLE void Delete_Clippage(const QString &pageKey);

    // Whether an operation runs (from Execute to UpdateDone).
    bool isBusy() const { return m_busy; }
    // How long an answer may take before the operation ends with status false.
    void setAnswerTime(int milliseconds) { m_answerTimeMs = milliseconds; }
    // The timer's interval now (100 waiting for an answer, 500 connecting,
    // 10 000 once an operation has ended).
    int pollInterval() const { return m_timer.interval(); }

    // An item of a response form by key, without regard to case; invalid when none.
    static QVariant formItem(const QVariant &responseForm, const QString &key);
    // A field of the form's record by UDD, without regard to case; "" when none.
    static QString recordValue(const QVariant &responseForm, const QString &udd);

Q_SIGNALS:
    void UpdateDone(bool status, const QVariant &responseForm);

private:
    enum Preference
    {
        ReadFromDatabase,
        WriteToDatabase,
        ReadonlyFromDatabase,
        ReturnString,
        ReturnFormDataFile,
        PreferenceCount
    };
    static int preferenceIndex(const QString &name);

    bool connectSession();
    void restartTimer(int milliseconds);
    void send(const QString &request);
    void sendRule(const QString &mode, const QString &fileType, const QString &key,
                  const QString &updateData);
    void poll();
    void done(bool status, const QVariant &form);
    void doneWithoutForm(bool status) { done(status, QVariant()); }

    // The answers.
    void takeAnswer(const QString &dataFile, bool clipSave);
    void writeDecision(const qc::RuleAnswer &answer, const QString &answerText);
    QVariant responseForm(const qc::RuleAnswer &answer, const QString &answerFile) const;
    bool reviewFromCache();

    // The menu page flows.
    QString menuKey() const;
    QString pagePath(const QString &name) const;
    bool splitKeyForm();
    void editorRequest(const QString &pageFile);
    void getHtml();
    void appendHtml();
    void getHtmlString();
    void setHtml();
    void commitHtml();
    void pageReturned();
    void textSaved();

    // The record cache; null while no database preference is in force.
    bool cacheOn(Preference p) const { return m_cache && m_preferences[p]; }
    std::optional<QString> cacheRead(const QString &label);
    void cacheWrite(const QString &label, const QString &text);

    objCorva m_corva;
    QTimer m_timer;
    QString m_fileName;
    bool m_autoCommit = true;
    QString m_mode;
    QString m_updateList;
    QString m_recordKey;
    QString m_serverName;
    bool m_preferences[PreferenceCount] = {};
    std::unique_ptr<qc::qccache> m_cache;

    bool m_busy = false;
    bool m_pending = false;
    QString m_pendingRequest;
    QString m_lastFailed;   // the request that failed to go out last
    bool m_writing = false; // the write after a review is out
    bool m_editorOpen = false;
    bool m_editorAsked = false;
    QString m_editKey;
    QString m_pageFile;
    QString m_appletId;
    QVariant m_form;
    QElapsedTimer m_waiting;
    int m_answerTimeMs = kDefaultAnswerTimeMs;
};
