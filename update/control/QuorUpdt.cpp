/*
 * Runs one update against the host through the session object m_corva and reports it with
 * UpdateDone. Execute resets the per-run state and picks a path by mode; send posts a request and
 * arms the timer, and poll, on each tick, enforces the answer time, resends a refused request or
 * reads what the host sent. Form answers go to takeAnswer, which loads the named answer file,
 * judges it, may store it in the record cache and calls done; status messages drive the menu page
 * flows through the outline editor, which trade page files in the session's temporary directory.
 * The cache is opened by SetQuorPreference and can answer reads before the host is asked.
 */
#include "QuorUpdt.h"

#include "MenuPage.h"
#include "UpdateControlLog.h"
#include "UpdateRequests.h"
#include "cache/qccache.h"
#include "files/FileRoutines.h"
#include "formdata/FormData.h"
#include "lists/ListRoutines.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace qc;

namespace {

constexpr QChar S = UpdateRequests::kSeparator;
// Timer intervals in milliseconds: answers are polled every 100, a missing session is retried
// every 500, and after done the timer idles at 10000.
constexpr int kAnswerPoll = 100;
constexpr int kConnecting = 500;
constexpr int kIdle = 10000;

// preferenceIndex returns a name's position in this list, and that position indexes m_preferences.
const char *const kPreferences[] = {"READ_FROM_DATABASE", "WRITE_TO_DATABASE", "READONLY_FROM_DATABASE",
                                    "RETURNSTRING", "RETURNFORMDATAFILE"};

bool is(const QString &text, const char *word)
{
    return text.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
}

QVariantMap item(const QString &key, const QVariant &value)
{
    return {{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
}

QVariant form(std::initializer_list<QVariantMap> items)
{
    QVariantList list;
    for (const QVariantMap &i : items)
        list.append(i);
    return list;
}

// What the control reads of a loaded answer.
RuleAnswer answerOf(const FormData &data)
{
    RuleAnswer a;
    for (const InfoMsg &m : data.messages())
        a.messages.append(m.text);
    const KeyedCollection<InfoSclr> &fields = data.UDDs();
    for (qsizetype i = 0; i < fields.size(); ++i)
        a.scalars.append({fields.keys().at(i), fields.values().at(i).value()});
    for (const InfoTbl &t : data.tables()) {
        RuleAnswer::Table table;
        table.name = t.name();
        for (const InfoCol &c : t.columns())
            table.columns.append(c.udd);
        for (const InfoLine &line : t.Lines()) {
            QStringList cells;
            for (const InfoCol &c : t.columns())
                cells.append(line.objCells().value(c.udd).value());
            table.lines.append(cells);
        }
        a.tables.append(table);
    }
    const KeyedCollection<InfoWW> &blocks = data.wordWraps();
    for (qsizetype i = 0; i < blocks.size(); ++i)
        a.wordWraps.append({blocks.keys().at(i), blocks.values().at(i).text()});
    return a;
}

QString upperMode(const QString &mode)
{
    const QString m = mode.trimmed().toUpper();
    return m.isEmpty() ? QStringLiteral("ONLYIFEMPTY") : m;
}

} // namespace

QuorUpdt::QuorUpdt(qc::Components &components, QObject *parent) : QObject(parent), m_corva(components)
{
    m_corva.setTaskType(QStringLiteral("EXTERNALTASK"));
    connect(&m_timer, &QTimer::timeout, this, &QuorUpdt::poll);
}

QuorUpdt::~QuorUpdt()
{
    m_timer.stop();
    if (m_cache)
        m_cache->CloseFile();
}

void QuorUpdt::setQuorAutoCommit(const QString &v)
{
    m_autoCommit = objCorva::toBoolean(v);
}

int QuorUpdt::preferenceIndex(const QString &name)
{
    for (int i = 0; i < PreferenceCount; ++i) {
        // Names are trimmed and matched ignoring case, so " write_to_database" finds its index; an
        // unknown name gives -1.
        if (is(name.trimmed(), kPreferences[i]))
            return i;
    }
    return -1;
}

bool QuorUpdt::SetQuorPreference(const QString &thePreference, const QString &theValue)
{
    const int p = preferenceIndex(thePreference);
    if (p < 0)
        return false;
    // The two return preferences only switch a flag, on only for "TRUE" in any case; the three
    // cache preferences all open the one shared cache.
    if (p == ReturnString || p == ReturnFormDataFile) {
        m_preferences[p] = is(theValue.trimmed(), "TRUE");
        return true;
    }
    if (theValue.trimmed().isEmpty())
        return false;
    // A relative cache file lies in the session's directory.
    QString file = theValue.trimmed();
    // Connecting first is what makes SessionDir known; without a session the relative name is used
    // as given.
    if (QDir::isRelativePath(file) && connectSession() && !m_corva.SessionDir().isEmpty())
        file = QDir(m_corva.SessionDir()).filePath(file);
    m_preferences[p] = true;
    // Each cache preference reopens the cache, closing the file an earlier one opened.
    if (m_cache)
        m_cache->CloseFile();
    m_cache = std::make_unique<qccache>();
    m_cache->LoadOrInit(file);
    if (m_cache->Error()) {
        qCWarning(lcUpdateControl) << "record cache cannot be used:" << file << m_cache->ErrorMessage();
        m_cache.reset();
        return false;
    }
    return true;
}

bool QuorUpdt::GetQuorPreference(const QString &thePreference, const QString &) const
{
    const int p = preferenceIndex(thePreference);
    return p >= 0 && m_preferences[p];
}

QVariant QuorUpdt::formItem(const QVariant &responseForm, const QString &key)
{
    for (const QVariant &i : responseForm.toList()) {
        const QVariantMap entry = i.toMap();
        if (entry.value(QStringLiteral("key")).toString().compare(key, Qt::CaseInsensitive) == 0)
            return entry.value(QStringLiteral("value"));
    }
    return QVariant();
}

QString QuorUpdt::recordValue(const QVariant &responseForm, const QString &udd)
{
    // The field is looked up in RECORD as responseForm builds it with ReturnString off, a
    // key/value list.
    return formItem(formItem(responseForm, QStringLiteral("RECORD")), udd).toString();
}

bool QuorUpdt::connectSession()
{
    // A session holding both the QCpro object and a task id is reused; otherwise it is dropped and
    // opened again, with an empty name when none is set or the name is "GETACTIVESESSION".
    if (!m_corva.objQCpro().isNull() && !m_corva.task_id().toString().isEmpty())
        return true;
    m_corva.Disconnect();
    m_corva.setSessionName(m_serverName.isEmpty() || is(m_serverName, "GETACTIVESESSION") ? QString()
                                                                                          : m_serverName);
    return !m_corva.objQCpro().isNull() && !m_corva.task_id().toString().isEmpty();
}

void QuorUpdt::restartTimer(int milliseconds)
{
    m_timer.stop();
    m_timer.setInterval(milliseconds);
    m_timer.start();
}

void QuorUpdt::send(const QString &request)
{
    // The request is marked pending before connecting, so a failed connection or a refusal is
    // resent by poll on a later tick.
    m_pending = true;
    m_pendingRequest = request;
    m_waiting.restart();
    if (!connectSession()) {
        restartTimer(kConnecting);
        return;
    }
    const qint16 result = m_corva.GEXT(m_corva.task_id().toString(), request);
    if (m_corva.lastCallFailed()) {
        // The session went: connect anew on the next tick.
        m_corva.Disconnect();
        restartTimer(kConnecting);
        return;
    }
    // Nonzero means the host took the request. Zero leaves it pending for the next 100 ms tick:
    // request R refused sets m_lastFailed to R, and if the resend of R is refused too, the session
    // is dropped so the next tick connects with a new task.
    if (result != 0) {
        m_pending = false;
        m_lastFailed.clear();
    } else {
        // Refused twice in a row: the task may be stale, so take a new one.
        if (m_lastFailed == request)
            m_corva.Disconnect();
        m_lastFailed = request;
    }
    restartTimer(kAnswerPoll);
}

void QuorUpdt::sendRule(const QString &mode, const QString &fileType, const QString &key,
                        const QString &updateData)
{
    const std::optional<UpdateRequests::RuleShape> shape = UpdateRequests::ruleShape(mode);
    // A mode without a rule shape ends the run as failed and sends nothing.
    if (!shape) {
        doneWithoutForm(false);
        return;
    }
    send(UpdateRequests::ruleRequest(*shape, fileType, key, updateData));
}

void QuorUpdt::done(bool status, const QVariant &responseForm)
{
    // The flags are cleared and the form kept before UpdateDone is emitted; the timer keeps
    // ticking at the idle rate, and poll drops host data while not busy.
    m_busy = false;
    m_pending = false;
    m_writing = false;
    m_editorOpen = false;
    m_form = responseForm;
    restartTimer(kIdle);
    Q_EMIT UpdateDone(status, responseForm);
}

void QuorUpdt::Execute()
{
    m_busy = true;
    m_pending = false;
    m_writing = false;
    m_editorOpen = false;
    m_editorAsked = false;
    m_pageFile.clear();
    m_form = QVariant();
    m_waiting.restart();
    connectSession();
    const QString mode = upperMode(m_mode);

    // Order matters: the editor launch and any open-in-editor request come first, then the cache
    // review, then the clip page modes, which match anywhere in the mode, then the exact page
    // modes; any other mode goes out as a rule.
    if (mode == QLatin1StringView("LAUNCH_OA_EDITOR")) {
        // This mode needs a key of menu key, separator, edit key; afterwards m_recordKey keeps
        // only the menu key.
        if (!splitKeyForm())
            return doneWithoutForm(false);
        const QString menu = menuKey();
        m_pageFile = pagePath(m_editKey + QStringLiteral(".txt"));
        m_recordKey = menu;
        m_editorOpen = true;
        send(UpdateRequests::outlineEditorRequest(m_fileName, menu, m_editKey));
        return;
    }
    if (const std::optional<QString> open = UpdateRequests::openInEditorRequest(m_fileName, m_recordKey))
        return send(*open);
    // When the cache cannot answer a review that may still go to the host, the run falls through
    // to the usual request.
    if (mode == QLatin1StringView("REVIEWONLY") &&
        (cacheOn(ReadFromDatabase) || cacheOn(ReadonlyFromDatabase)) && reviewFromCache())
        return;

    // File "F" and key "K" give the clip page key "F=K".
    const QString pageKey = m_fileName + u'=' + m_recordKey;
    if (mode.contains(QLatin1StringView("TDGET")))
        return Get_Clippage(pageKey);
    if (mode.contains(QLatin1StringView("TDDELETE")))
        return Delete_Clippage(pageKey);
    if (mode.contains(QLatin1StringView("TDSAVE")))
        return send(UpdateRequests::clipSaveRequest(pageKey, m_updateList));
    if (mode == QLatin1StringView("APPENDHTML"))
        return appendHtml();
    if (mode == QLatin1StringView("GETHTML") || mode == QLatin1StringView("HTMLFILE"))
        return getHtml();
    if (mode == QLatin1StringView("GETHTMLSTRING"))
        return getHtmlString();
    if (mode == QLatin1StringView("SETHTML"))
        return setHtml();
    if (mode == QLatin1StringView("COMMITHTML"))
        return commitHtml();
    sendRule(mode, m_fileName, m_recordKey, m_updateList);
}

bool QuorUpdt::reviewFromCache()
{
    m_cache->ClearError();
    QString text;
    m_cache->Read(UpdateRequests::cacheLabel(m_fileName, m_recordKey), text);
    // A missing or unreadable record fails the run only when reads are limited to the cache;
    // otherwise false lets Execute ask the host.
    if (m_cache->Error()) {
        if (!m_preferences[ReadonlyFromDatabase])
            return false;
        doneWithoutForm(false);
        return true;
    }
    FormData data;
    QString message;
    if (!data.LoadFromString(text, message)) {
        qCWarning(lcUpdateControl).noquote() << "cached record is not tagged data:" << message;
        doneWithoutForm(false);
        return true;
    }
    RuleAnswer answer = answerOf(data);
    // The cached record's own messages are replaced, and the form names no answer file.
    answer.messages = {QStringLiteral("Review Complete.")};
    done(true, responseForm(answer, QString()));
    return true;
}

void QuorUpdt::Get_Clippage(const QString &pageKey)
{
    send(UpdateRequests::clipPageRequest(QStringLiteral("CBGET"), pageKey));
}

void QuorUpdt::Delete_Clippage(const QString &pageKey)
{
    send(UpdateRequests::clipPageRequest(QStringLiteral("CBDELSAVEDPAGE"), pageKey));
}

void QuorUpdt::poll()
{
    // The answer time is checked only while busy with the editor closed; zero or less turns it
    // off, and each send, answer and editor return restarts the clock.
    if (m_busy && !m_editorOpen && m_answerTimeMs > 0 && m_waiting.isValid() &&
        m_waiting.elapsed() > m_answerTimeMs) {
        qCWarning(lcUpdateControl) << "no answer from the host in time for" << m_fileName << m_recordKey;
        return doneWithoutForm(false);
    }
    // A request the host has not taken is resent before any host data is read.
    if (m_pending)
        return send(m_pendingRequest);
    const QString task = m_corva.task_id().toString();
    if (task.isEmpty())
        return;
    const QString data = m_corva.GetData(task, QString());
    if (data.trimmed().isEmpty())
        return;
    KeyedCollection<QString> record;
    const QStringList items = SplitList(data);
    // The data is a flat list of key, value pairs; with an odd count the last key gets an empty
    // value.
    for (qsizetype i = 0; i < items.size(); i += 2)
        record.set(items.at(i), items.value(i + 1));
    const QString type = record.value(QStringLiteral("OBJECTTYPE"));
    const QString appletData = record.value(QStringLiteral("APPLETDATA"));
    // Data that is a close notice, or that comes while no run is active, is dropped.
    if (appletData == QLatin1StringView("CLOSE") || !m_busy)
        return;
    const QString mode = upperMode(m_mode);
    if (type == QLatin1StringView("ZFHFORM")) {
        m_appletId = record.value(QStringLiteral("APPLETID"));
        // Only a GOBJ_ applet answering the exact mode "TDSAVE" is read as a clip save; every
        // other form answer is a rule answer.
        if (m_appletId.startsWith(QLatin1StringView("GOBJ_")) && mode == QLatin1StringView("TDSAVE"))
            GobjUpdate(appletData);
        else
            dataUpdate(appletData);
    } else if (type == QLatin1StringView("ZFHSTATUS")) {
        // Status texts steer the flows: the end of output finishes a clip page delete, "updated
        // text saved" leads to textSaved and "Control returns" to OAFileReturned.
        if (appletData.contains(QLatin1StringView("@ZQUOR_ENDOUTPUT")) &&
            mode.contains(QLatin1StringView("TDDELETE")))
            done(true,
                 form({item(QStringLiteral("MESSAGES"), QStringList{QStringLiteral("Delete complete")})}));
        else if (appletData.contains(QLatin1StringView("updated text saved")))
            textSaved();
        else if (appletData.contains(QLatin1StringView("Control returns")))
            OAFileReturned(m_appletId);
    }
}

void QuorUpdt::dataUpdate(const QString &dataFile)
{
    takeAnswer(dataFile, false);
}

void QuorUpdt::GobjUpdate(const QString &dataFile)
{
    takeAnswer(dataFile, true);
}

void QuorUpdt::takeAnswer(const QString &dataFile, bool clipSave)
{
    m_waiting.restart();
    // The host names a file in the session's temporary directory, nothing else.
    const QString path = MenuPage::isPlainFileName(dataFile)
                             ? FileInFolder(m_corva.tempdir(), dataFile + QStringLiteral(".txt"))
                             : QString();
    // "ans1" is read as "ans1.txt" in the temporary directory; a refused name or an empty path
    // ends the run as failed.
    if (path.isEmpty()) {
        qCWarning(lcUpdateControl) << "answer file refused:" << dataFile;
        return doneWithoutForm(false);
    }
    FormData data;
    QString message;
    if (!data.Load(path, message)) {
        qCWarning(lcUpdateControl).noquote() << "answer not taken in:" << path << message;
        return doneWithoutForm(false);
    }
    const RuleAnswer answer = answerOf(data);
    if (clipSave) {
        // A clip save succeeds only when @STATUS reads SUCCESS in any case.
        const bool success = is(answer.scalar(QStringLiteral("@STATUS")).value_or(QString()), "SUCCESS");
        QVariantList items = responseForm(answer, path).toList();
        items.prepend(
            item(QStringLiteral("@STATUS"), success ? QStringLiteral("SUCCESS") : QStringLiteral("FAILED")));
        // responseForm adds FORMDATAFILE when ReturnFormDataFile is on and this line when it is
        // off, so a clip save answer always names its file once.
        if (!m_preferences[ReturnFormDataFile])
            items.append(item(QStringLiteral("FORMDATAFILE"), path));
        return done(success, items);
    }
    const AnswerStatus status =
        answerStatus(answer.messages, m_writing ? QStringLiteral("FORCE") : upperMode(m_mode));
    if (status.reviewed)
        return writeDecision(answer, path);
    // A successful write with the write cache on stores the answer file's lines, each ended by CR
    // LF, under the label built from @PRM2 and @PRM3; an unreadable file stores empty text.
    if (status.status && cacheOn(WriteToDatabase)) {
        QString stored;
        for (const QString &line : MenuPage::readLines(path).value_or(QStringList()))
            stored += line + QStringLiteral("\r\n");
        cacheWrite(UpdateRequests::cacheLabel(answer.scalar(QStringLiteral("@PRM2")).value_or(QString()),
                                              answer.scalar(QStringLiteral("@PRM3")).value_or(QString())),
                   stored);
    }
    done(status.status, responseForm(answer, path));
}

QVariant QuorUpdt::responseForm(const RuleAnswer &answer, const QString &answerFile) const
{
    QVariantList items;
    // RECORD is one text with ReturnString on, else a key/value list; MESSAGES is always present,
    // FORMDATAFILE only when asked for and a file is known.
    if (m_preferences[ReturnString]) {
        items.append(item(QStringLiteral("RECORD"), answer.recordText()));
    } else {
        QVariantList record;
        const KeyedCollection<QString> r = answer.record();
        for (qsizetype i = 0; i < r.size(); ++i)
            record.append(item(r.keys().at(i), r.values().at(i)));
        items.append(item(QStringLiteral("RECORD"), record));
    }
    items.append(item(QStringLiteral("MESSAGES"), answer.messages));
    if (m_preferences[ReturnFormDataFile] && !answerFile.isEmpty())
        items.append(item(QStringLiteral("FORMDATAFILE"), answerFile));
    return items;
}

void QuorUpdt::writeDecision(const RuleAnswer &answer, const QString &answerFile)
{
    m_form = responseForm(answer, answerFile);
    const QString mode = upperMode(m_mode);
    if (mode == QLatin1StringView("UPDATEHTML") || mode == QLatin1StringView("GETHTML") ||
        mode == QLatin1StringView("SETHTML")) {
        const QString editKey = answer.scalar(QStringLiteral("@OAEDITKEY")).value_or(QString()).trimmed();
        // The page modes need the menu record's @OAEDITKEY to be one plain file name, since it
        // names page files.
        if (!MenuPage::isPlainFileName(editKey)) {
            qCWarning(lcUpdateControl) << "the menu record has no usable edit key:" << m_recordKey;
            return done(false, m_form);
        }
        m_editKey = editKey;
        if (mode == QLatin1StringView("UPDATEHTML")) {
            m_pageFile = pagePath(QStringLiteral("oatemp.txt"));
            return editorRequest(m_pageFile);
        }
        // "M1" with edit key "EK" becomes "M1", separator, "EK", the form splitKeyForm needs, so
        // setHtml and getHtml take the page path on their next call.
        m_recordKey = m_recordKey + S + editKey;
        if (mode == QLatin1StringView("SETHTML"))
            return setHtml();
        m_pageFile = pagePath(QStringLiteral("oatemp.txt"));
        return editorRequest(m_pageFile);
    }
    // A list from updateToWrite is written with FORCE, and m_writing marks the coming answer as
    // that write's.
    if (const std::optional<QString> list = updateToWrite(mode, answer, m_updateList)) {
        m_writing = true;
        return sendRule(QStringLiteral("FORCE"), m_fileName, m_recordKey, *list);
    }
    // A review asked for nothing to be written: it succeeded.
    done(mode == QLatin1StringView("REVIEW"), m_form);
}

// --- menu pages

QString QuorUpdt::menuKey() const
{
    const qsizetype cut = m_recordKey.indexOf(S);
    return cut < 0 ? m_recordKey : m_recordKey.left(cut);
}

QString QuorUpdt::pagePath(const QString &name) const
{
    return QDir(m_corva.tempdir()).filePath(name);
}

bool QuorUpdt::splitKeyForm()
{
    // The edit key is all after the first separator; it must be one plain file name and the
    // temporary directory must be known, or the flow fails.
    const qsizetype cut = m_recordKey.indexOf(S);
    if (cut < 0)
        return false;
    const QString editKey = m_recordKey.mid(cut + 1);
    // The edit key names page files: one plain name, nothing more.
    if (!MenuPage::isPlainFileName(editKey) || m_corva.tempdir().isEmpty()) {
        qCWarning(lcUpdateControl) << "edit key refused:" << editKey;
        return false;
    }
    m_editKey = editKey;
    return true;
}

void QuorUpdt::editorRequest(const QString &pageFile)
{
    // m_editorAsked lets a page flow fail instead of asking again when the editor left no file,
    // and m_editorOpen suspends the answer time while the user edits.
    m_editorAsked = true;
    m_editorOpen = true;
    m_corva.setOAToFile(pageFile);
    send(UpdateRequests::outlineEditorRequest(m_fileName, menuKey(), m_editKey));
}

void QuorUpdt::OAFileReturned(const QString &)
{
    m_editorOpen = false;
    m_waiting.restart();
    const QString mode = upperMode(m_mode);
    // A plain editor launch ends here with status false, and SETHTML and COMMITHTML take no step
    // on an editor return.
    if (mode == QLatin1StringView("LAUNCH_OA_EDITOR"))
        return doneWithoutForm(false);
    m_corva.setOAToFile(QString());
    if (mode == QLatin1StringView("UPDATEHTML"))
        pageReturned();
    else if (mode == QLatin1StringView("APPENDHTML"))
        appendHtml();
    else if (mode == QLatin1StringView("GETHTML") || mode == QLatin1StringView("HTMLFILE"))
        getHtml();
    else if (mode == QLatin1StringView("GETHTMLSTRING"))
        getHtmlString();
}

void QuorUpdt::pageReturned()
{
    // The edited page is read, removed, cut with the update text, written to oanew.txt and handed
    // back as the GMENU record under the full record key; the host's status then arrives on the
    // timer.
    const std::optional<QStringList> lines = MenuPage::readLines(m_pageFile);
    if (!lines)
        return done(false, m_form);
    QFile::remove(m_pageFile);
    const QString handBack = pagePath(QStringLiteral("oanew.txt"));
    if (!MenuPage::writeLines(handBack, MenuPage::cut(*lines, m_updateList)))
        return done(false, m_form);
    m_corva.setOAFromFile(m_corva.task_id().toString(), handBack, QStringLiteral("GMENU"), m_recordKey);
    m_waiting.restart();
    restartTimer(kAnswerPoll);
}

void QuorUpdt::getHtml()
{
    const QString mode = upperMode(m_mode);
    // Without an edit key the menu record is reviewed first; for GETHTML, writeDecision then adds
    // the key, opens the editor and the return leads back here.
    if (!m_recordKey.contains(S))
        return sendRule(QStringLiteral("REVIEW"), m_fileName, m_recordKey, QString());
    if (!splitKeyForm())
        return doneWithoutForm(false);
    // Pages are cached under "ZOAE" before the file and menu label, the label setHtml also writes.
    const QString label = QStringLiteral("ZOAE") + UpdateRequests::cacheLabel(m_fileName, menuKey());
    // Only GETHTML reads the cache; on a miss the run fails when reads are limited to the cache,
    // and otherwise goes on to the page file.
    if (mode == QLatin1StringView("GETHTML") &&
        (cacheOn(ReadFromDatabase) || cacheOn(ReadonlyFromDatabase))) {
        if (const std::optional<QString> cached = cacheRead(label))
            return done(true, form({item(QStringLiteral("PAGE"), QStringList{*cached})}));
        if (m_preferences[ReadonlyFromDatabase])
            return doneWithoutForm(false);
    }
    if (m_pageFile.isEmpty())
        m_pageFile = pagePath(m_editKey + QStringLiteral(".html"));
    const std::optional<QStringList> lines = MenuPage::readLines(m_pageFile);
    // A missing page first asks the editor for it; once the editor was asked, a missing page fails
    // the run.
    if (!lines) {
        if (m_editorAsked)
            return doneWithoutForm(false); // the editor gave no page
        return editorRequest(m_pageFile);
    }
    // HTMLFILE answers with the page path, the file neither cut nor removed.
    if (mode == QLatin1StringView("HTMLFILE"))
        return done(true, form({item(QStringLiteral("HTMLFILE"), m_pageFile)}));
    const QStringList page = MenuPage::cut(*lines, m_updateList);
    QFile::remove(m_pageFile);
    if (cacheOn(WriteToDatabase))
        cacheWrite(label, m_fileName + u'\r' + menuKey() + u'\r' + page.join(QString()));
    done(true, form({item(QStringLiteral("PAGE"), page)}));
}

void QuorUpdt::appendHtml()
{
    if (!splitKeyForm())
        return doneWithoutForm(false);
    // The page <editKey>.txt is rewritten in place with the update text cut in, and its path comes
    // back as FILE.
    m_pageFile = pagePath(m_editKey + QStringLiteral(".txt"));
    const std::optional<QStringList> lines = MenuPage::readLines(m_pageFile);
    if (!lines) {
        if (m_editorAsked)
            return doneWithoutForm(false);
        return editorRequest(m_pageFile);
    }
    if (!MenuPage::writeLines(m_pageFile, MenuPage::cut(*lines, m_updateList)))
        return doneWithoutForm(false);
    done(true, form({item(QStringLiteral("FILE"), m_pageFile)}));
}

void QuorUpdt::getHtmlString()
{
    if (!splitKeyForm())
        return doneWithoutForm(false);
    const QString label = UpdateRequests::cacheLabel(QStringLiteral("OATEXT_") + m_fileName, menuKey());
    // The first call tries the cache and then asks the editor for the page named by
    // stringFileName; the call after the editor returns reads that file.
    if (!m_editorAsked) {
        if (cacheOn(ReadFromDatabase)) {
            if (const std::optional<QString> cached = cacheRead(label))
                return done(true, form({item(QStringLiteral("TEXT"), *cached)}));
        }
        m_pageFile = pagePath(MenuPage::stringFileName(m_editKey));
        return editorRequest(m_pageFile);
    }
    const std::optional<QStringList> lines = MenuPage::readLines(m_pageFile);
    if (!lines)
        return doneWithoutForm(false);
    const QString text = lines->join(QString());
    if (cacheOn(WriteToDatabase))
        cacheWrite(label, text);
    done(true, form({item(QStringLiteral("TEXT"), text)}));
}

void QuorUpdt::setHtml()
{
    if (!m_recordKey.contains(S))
        return sendRule(QStringLiteral("REVIEW"), m_fileName, m_recordKey, QString());
    if (!splitKeyForm())
        return doneWithoutForm(false);
    // Here the update list is the page text itself, its marker key set to the edit key and cached
    // under the label getHtml reads.
    const QString page = MenuPage::withEditKey(m_updateList, m_editKey);
    if (cacheOn(WriteToDatabase))
        cacheWrite(QStringLiteral("ZOAE") + UpdateRequests::cacheLabel(m_fileName, menuKey()), page);
    const QString handBack = pagePath(QStringLiteral("oanew.txt"));
    QSaveFile file(handBack);
    // The page goes out as UTF-8 and is handed back under the menu key alone, where pageReturned
    // uses the full record key.
    if (!file.open(QIODevice::WriteOnly) || file.write(page.toUtf8()) < 0 || !file.commit())
        return doneWithoutForm(false);
    m_corva.setOAFromFile(m_corva.task_id().toString(), handBack, QStringLiteral("GMENU"), menuKey());
    m_waiting.restart();
    restartTimer(kAnswerPoll);
}

void QuorUpdt::commitHtml()
{
    if (!splitKeyForm())
        return doneWithoutForm(false);
    // The edited <editKey>.txt is handed back as it is; textSaved removes it once the host reports
    // it saved.
    m_pageFile = pagePath(m_editKey + QStringLiteral(".txt"));
    m_corva.setOAFromFile(m_corva.task_id().toString(), m_pageFile, QStringLiteral("GMENU"), menuKey());
    m_waiting.restart();
    restartTimer(kAnswerPoll);
}

void QuorUpdt::textSaved()
{
    // COMMITHTML ends when the host saves the text; the other page modes go on to write the edit
    // key into the menu record's @OAEDITKEY.
    if (upperMode(m_mode) == QLatin1StringView("COMMITHTML")) {
        QFile::remove(m_pageFile);
        m_editKey.clear();
        return done(true, m_form);
    }
    const QString data = S + QStringLiteral("@OAEDITKEY") + S + m_editKey;
    m_editKey.clear();
    // m_writing makes the answer count as a FORCE write's, and it reaches done through takeAnswer.
    m_writing = true;
    sendRule(QStringLiteral("FORCE"), QStringLiteral("GMENU"), menuKey(), data);
}

// --- the record cache

std::optional<QString> QuorUpdt::cacheRead(const QString &label)
{
    // The error is cleared first so an earlier failure is not read as a miss; any read error,
    // missing label or other, gives nullopt.
    m_cache->ClearError();
    QString text;
    m_cache->Read(label, text);
    if (m_cache->Error())
        return std::nullopt;
    return text;
}

void QuorUpdt::cacheWrite(const QString &label, const QString &text)
{
    // A failed store is only logged; the run goes on and ends as it would without the cache.
    m_cache->ClearError();
    m_cache->AddOrUpdate(text, label);
    if (m_cache->Error())
        qCWarning(lcUpdateControl) << "record not kept in the cache:" << label << m_cache->ErrorMessage();
}
