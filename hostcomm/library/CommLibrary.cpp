/*
 * Carries commands and events between the workstation and the host for a set of task channels.
 * Outgoing commands from gext, the "$SYSTEM" words and the login and rule routines become messages
 * that send encodes into frames and hands to the send callback. Incoming socket events arrive
 * through hookNotify; frames pass takeFrame's checks and the channel's assembler, and handle
 * dispatches each whole message by type. A channel accepts only WELCOME and ERROR until WELCOME
 * sets it Ready. Records go to the channel's queue or to an external task that names it as owner,
 * and getData takes them out. Every routine except init does nothing until init has succeeded.
 */
#include "CommLibrary.h"

#include "CommLog.h"
#include "SecretMask.h"
#include "protocol/FrameCodec.h"
#include "protocol/OutputRecord.h"
#include "protocol/WireFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace qccomm {
namespace {

using qcproto::Message;
using qcproto::MessageType;
using qcproto::MessageView;

const QString kSystemService = QStringLiteral("$SYSTEM");
const QLatin1StringView kExternalTaskWord("EXTERNALTASK:");
const QLatin1StringView kExternalTaskCloseWord("EXTERNALTASKCLOSE");

// The name comes from the password database entry of the real user id, or from USER when there is
// no entry; it is sent in each CLIENTSTATE.
QString loginName()
{
    if (const passwd *pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

} // namespace

// end runs first, so a second init drops every task, external task and callback. A failed init
// leaves the library ended, not initialised.
bool CommLibrary::init(const QString &programDir, const QString &workDir, Callbacks callbacks)
{
    end();
    if (workDir.isEmpty() || !QFileInfo(workDir).isDir() || !callbacks.send)
        return false;
    m_programDir = programDir;
    m_files = WorkDirWriter(workDir);
    m_callbacks = std::move(callbacks);
    m_initialised = true;
    trace(QStringLiteral("INIT program=%1 work=%2").arg(programDir, m_files.workDir()));
    return true;
}

// The trace is written while m_initialised still says whether there is anything to end. The task
// id counters are not reset here, so ids keep rising across init calls.
void CommLibrary::end()
{
    if (m_initialised)
        trace(QStringLiteral("END"));
    m_externalTasks.clear();
    m_tasks.clear();
    m_callbacks = {};
    m_ruleDestination.clear();
    m_traceSecrets.clear();
    m_appletValues.clear();
    m_initialised = false;
}

namespace {

// The values a cue card is shown with; a value named "<applet id>.<FIELD>" is one of them.
const QLatin1StringView kAppletFields[] = {QLatin1StringView("TEXT"),  QLatin1StringView("TITLE"),
                                           QLatin1StringView("FIXED"), QLatin1StringView("MINIMIZED"),
                                           QLatin1StringView("LEFT"),  QLatin1StringView("RIGHT"),
                                           QLatin1StringView("TOP"),   QLatin1StringView("BOTTOM")};

// Matching ignores case but returns the upper-case spelling from the table, so "title" and "Title"
// both become the key field "TITLE".
std::optional<QString> appletField(const QString &field)
{
    for (QLatin1StringView known : kAppletFields) {
        if (field.compare(known, Qt::CaseInsensitive) == 0)
            return QString(known);
    }
    return std::nullopt;
}

} // namespace

// The text after the last dot is the field, so "CUE1.title" is kept as "CUE1.TITLE" and "a.b.TEXT"
// belongs to applet "a.b". No dot, or a dot in first place, leaves no applet id, and an unknown
// field is dropped.
void CommLibrary::keepAppletValue(const QString &name, const QString &value)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return;
    if (const std::optional<QString> field = appletField(name.mid(dot + 1)))
        m_appletValues.insert(name.left(dot) + u'.' + *field, value);
}

// Only the field is matched without regard to case; the applet id must match exactly as it was
// stored.
QString CommLibrary::appletValue(const QString &appletId, const QString &field) const
{
    const std::optional<QString> known = appletField(field);
    return known ? m_appletValues.value(appletId + u'.' + *known) : QString();
}

// Looks up by task id first, then by session id. An empty name is refused early because channels
// not yet given a session id have an empty one and would match it.
TaskChannel *CommLibrary::channel(const QString &serviceName)
{
    if (serviceName.isEmpty())
        return nullptr;
    if (auto it = m_tasks.find(serviceName); it != m_tasks.end())
        return it->second.get();
    for (auto &[id, channel] : m_tasks) {
        if (channel->sessionId() == serviceName)
            return channel.get();
    }
    return nullptr;
}

ExternalTask *CommLibrary::externalTask(const QString &id)
{
    auto it = m_externalTasks.find(id);
    return it == m_externalTasks.end() ? nullptr : &it->second;
}

QString CommLibrary::newTask(const QString &name)
{
    // A prefix keeps our ids apart from the decimal ids of offline sessions.
    const QString id = QStringLiteral("QT%1").arg(m_nextTask++);
    m_tasks.emplace(id, std::make_unique<TaskChannel>(id, name));
    trace(QStringLiteral("NEWTASK %1 %2").arg(id, name));
    return id;
}

// An empty name matches no task, and only Ready channels can own external tasks.
QString CommLibrary::newExternalTask(const QString &connectionName)
{
    const QString name = connectionName.trimmed();
    // The newest greeted conversation of that name: a session that was
    // connected again lives on in the later task.
    TaskChannel *owner = nullptr;
    quint64 newest = 0;
    for (auto &[id, ch] : m_tasks) {
        if (name.isEmpty() || ch->state() != TaskChannel::State::Ready ||
            ch->name().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The number after "QT" is compared as a number, so QT10 counts as newer than QT9.
        const quint64 number = QStringView(id).mid(2).toULongLong();
        if (!owner || number > newest) {
            owner = ch.get();
            newest = number;
        }
    }
    if (!owner) {
        trace(QStringLiteral("EXTERNALTASK %1 refused: no live task of that name").arg(name));
        return {};
    }
    // Another prefix than "QT" keeps these apart from tasks; a host's session
    // id that happens to look the same is skipped.
    QString id;
    do {
        id = QStringLiteral("QX%1").arg(m_nextExternalTask++);
    } while (channel(id));
    // The external task holds its owner's id, not a pointer, so an owner that has gone is found by
    // the lookup failing.
    m_externalTasks.emplace(id, ExternalTask(id, owner->taskId()));
    trace(QStringLiteral("EXTERNALTASK %1 on %2 %3").arg(id, owner->taskId(), owner->name()));
    return id;
}

// Returns false only for an unknown id. A known one is forgotten even when its owner is gone or
// cannot send, and then the host is not told.
bool CommLibrary::closeExternalTask(const QString &id)
{
    auto it = m_externalTasks.find(id);
    if (it == m_externalTasks.end()) {
        trace(QStringLiteral("EXTERNALTASKCLOSE %1 refused: unknown task").arg(id));
        return false;
    }
    // The host forgets what it kept for the task; a lost connection has nothing to tell.
    if (auto owner = m_tasks.find(it->second.ownerTaskId());
        owner != m_tasks.end() && owner->second->canSend())
        send(*owner->second,
             Message::make(
                 MessageType::Command,
                 {utf8(kSystemService), utf8(QString(kExternalTaskCloseWord) + u':' + id), QByteArray("0")}));
    trace(QStringLiteral("EXTERNALTASKCLOSE %1").arg(id));
    m_externalTasks.erase(it);
    return true;
}

// erase hands back the next iterator, which keeps the loop valid while entries are removed.
void CommLibrary::forgetExternalTasks(const TaskChannel &owner)
{
    for (auto it = m_externalTasks.begin(); it != m_externalTasks.end();) {
        if (it->second.ownerTaskId() != owner.taskId()) {
            ++it;
            continue;
        }
        trace(QStringLiteral("EXTERNALTASK %1 forgotten with %2").arg(it->first, owner.taskId()));
        it = m_externalTasks.erase(it);
    }
}

// "$SYSTEM" is matched without regard to case, then external task ids, then task or session ids
// through channel. The command goes out with the service name, the text and "1" when forced or "0"
// otherwise. The result is whether the send callback reported success.
bool CommLibrary::gext(const QString &serviceName, const QString &text, bool forced)
{
    if (!m_initialised)
        return false;
    if (serviceName.compare(kSystemService, Qt::CaseInsensitive) == 0)
        return systemCommand(text);
    if (const ExternalTask *external = externalTask(serviceName)) {
        // The owner's conversation carries it; the service tells the host whose command it is.
        auto owner = m_tasks.find(external->ownerTaskId());
        if (owner == m_tasks.end() || !owner->second->canSend()) {
            trace(QStringLiteral("GEXT to %1 refused: not connected").arg(serviceName));
            return false;
        }
        return send(*owner->second,
                    Message::make(MessageType::Command, {utf8(serviceName), utf8(text),
                                                         forced ? QByteArray("1") : QByteArray("0")}));
    }
    TaskChannel *ch = channel(serviceName);
    if (!ch) {
        trace(QStringLiteral("GEXT to unknown service %1 refused").arg(serviceName));
        return false;
    }
    if (!ch->canSend()) {
        trace(QStringLiteral("GEXT to %1 refused: not connected").arg(serviceName));
        return false;
    }
    return send(*ch, Message::make(MessageType::Command, {utf8(serviceName), utf8(text),
                                                          forced ? QByteArray("1") : QByteArray("0")}));
}

// "$SYSTEM" commands: "CLOSE" ends every conversation; "CLOSEUSERTASK:" + id
// ends and forgets one task; "EXTERNALTASKCLOSE:" + id tells the host and
// forgets one external task; any other "WORD:" + task id goes to that task's
// host as a command for "$SYSTEM".
bool CommLibrary::systemCommand(const QString &text)
{
    // Sends CLOSE on every channel that can send and returns true even when none could. The tasks
    // themselves stay in the map.
    if (text.compare(QLatin1StringView("CLOSE"), Qt::CaseInsensitive) == 0) {
        for (auto &[id, ch] : m_tasks) {
            if (ch->canSend())
                send(*ch, Message::make(MessageType::Close));
        }
        return true;
    }
    // For "CLOSEUSERTASK: QT3" the word is "CLOSEUSERTASK" and the task id is "QT3". Only the id
    // is trimmed, not the word. External closes are tested before the task lookup, since their ids
    // never sit in m_tasks.
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) {
        trace(
            QStringLiteral("GEXT $SYSTEM %1 refused: no task named").arg(maskSecrets(text, m_traceSecrets)));
        return false;
    }
    const QString word = text.left(colon);
    const QString taskId = text.mid(colon + 1).trimmed();
    if (word.compare(kExternalTaskCloseWord, Qt::CaseInsensitive) == 0)
        return closeExternalTask(taskId);
    // Only task ids are looked up here, not session ids as channel() would allow.
    auto it = m_tasks.find(taskId);
    if (it == m_tasks.end()) {
        trace(QStringLiteral("GEXT $SYSTEM %1 refused: unknown task").arg(maskSecrets(text, m_traceSecrets)));
        return false;
    }
    TaskChannel &ch = *it->second;
    // The task and its external tasks are forgotten even when CLOSE cannot be sent. Erasing comes
    // last because ch refers to the map entry's channel, which the erase destroys.
    if (word.compare(QLatin1StringView("CLOSEUSERTASK"), Qt::CaseInsensitive) == 0) {
        if (ch.canSend())
            send(ch, Message::make(MessageType::Close));
        trace(QStringLiteral("CLOSETASK %1").arg(taskId));
        forgetExternalTasks(ch);
        m_tasks.erase(it);
        return true;
    }
    if (!ch.canSend())
        return false;
    // Any other word goes to the host unchanged, as a command for "$SYSTEM".
    return send(ch, Message::make(MessageType::Command, {utf8(kSystemService), utf8(text), QByteArray("0")}));
}

// A service that is neither "$SYSTEM", an external task nor a channel is read as a cue card applet
// id. Texts go out as UTF-8, and an empty result means nothing is there.
QByteArray CommLibrary::getData(const QString &serviceName, const QString &params)
{
    if (!m_initialised)
        return {};
    if (serviceName.compare(kSystemService, Qt::CaseInsensitive) == 0) {
        static const QLatin1StringView newTaskWord("NEWUSERTASK:");
        if (params.startsWith(newTaskWord, Qt::CaseInsensitive))
            return newTask(params.mid(newTaskWord.size())).toUtf8();
        if (params.startsWith(kExternalTaskWord, Qt::CaseInsensitive))
            return newExternalTask(params.mid(kExternalTaskWord.size())).toUtf8();
        return {};
    }
    // An external task answers only the empty request, with its next record. Any other parameter
    // gives an empty result.
    if (ExternalTask *external = externalTask(serviceName))
        return params.isEmpty() ? external->takeRecord() : QByteArray();
    TaskChannel *ch = channel(serviceName);
    if (!ch)
        return appletValue(serviceName, params).toUtf8();
    if (params.isEmpty())
        return ch->takeRecord();
    static const QLatin1StringView valueNames[] = {
        QLatin1StringView("ZCXOPER"), QLatin1StringView("ZCXMAJOR"),    QLatin1StringView("ZCXMINOR"),
        QLatin1StringView("ZCXAPP"),  QLatin1StringView("TOOLBARNAME"), QLatin1StringView("TOOLBAR"),
        QLatin1StringView("BUTTONS")};
    // The value is read under the upper-case spelling from the list, however params was written.
    for (QLatin1StringView name : valueNames) {
        if (params.compare(name, Qt::CaseInsensitive) == 0)
            return ch->value(name).toUtf8();
    }
    return {};
}

// Returns false when the library is not initialised or the task is unknown. Otherwise the result
// depends on the event: the HELLO send for Connected, the frame checks for Frame, and true for
// everything else.
bool CommLibrary::hookNotify(const QString &taskId, int event, const char *data, int length)
{
    if (!m_initialised)
        return false;
    TaskChannel *ch = channel(taskId);
    if (!ch) {
        trace(QStringLiteral("EVENT %1 for unknown task %2 ignored").arg(event).arg(taskId));
        return false;
    }
    switch (event) {
    case Connected: {
        // The host of a new conversation knows nothing of the old one's external tasks.
        forgetExternalTasks(*ch);
        ch->startConversation();
        trace(QStringLiteral("CONNECTED %1").arg(ch->taskId()));
        const bool hello =
            send(*ch, Message::make(MessageType::Hello, {QByteArray::number(qcproto::kProtocolVersion),
                                                         QByteArray("QCCOMM"), utf8(ch->taskId())}));
        send(*ch, Message::make(MessageType::ClientState,
                                {"CONNECTION", utf8(ch->name()), "USER", utf8(loginName()), "HOST",
                                 utf8(QSysInfo::machineHostName()), "CLIENT-TYPE", "CORVA"}));
        // Only a failed HELLO counts against the event. The CLIENTSTATE send result is not
        // checked.
        return hello;
    }
    case SendComplete:
        return true;
    case Frame:
        return takeFrame(*ch, data, length);
    case Error:
    case OtherError:
    case NotConnected: {
        // data may be null for an error event. The error number arrives in length, not as a byte
        // count.
        const QString text = data ? QString::fromUtf8(data) : QString();
        onSocketError(*ch, event, text, length);
        return true;
    }
    default:
        trace(QStringLiteral("EVENT %1 for %2 ignored").arg(event).arg(taskId));
        return true;
    }
}

// wasLive is read before the state is set to Unconnected; reading it afterwards would always be
// false.
void CommLibrary::onSocketError(TaskChannel &ch, int event, const QString &text, int number)
{
    const bool wasLive = ch.state() == TaskChannel::State::Ready;
    trace(QStringLiteral("SOCKETERROR %1 event=%2 error=%3 %4")
              .arg(ch.taskId())
              .arg(event)
              .arg(number)
              .arg(text));
    // reset reports whether a message was only partly assembled, and that partial message is lost.
    if (ch.assembler().reset())
        errorEvent(ch, QStringLiteral("connection ended inside a message; it is lost"));
    ch.setState(TaskChannel::State::Unconnected);
    queueStatus(ch, QStringLiteral("Host connection error %1: %2").arg(number).arg(text));
    // A conversation that was under way is over: tell the workstation the way
    // the host would, so a pooled session can move on.
    if (wasLive && event != OtherError) {
        // Every error queues the status text. STOP and the lost-connection records for external
        // tasks follow only when the channel was Ready and the event is not OtherError. The
        // external tasks stay registered until the next Connected or a close.
        queueStatus(ch, QStringLiteral("STOP"));
        // A client waiting for the end of a report would wait for ever.
        for (auto &[id, external] : m_externalTasks) {
            if (external.ownerTaskId() != ch.taskId())
                continue;
            qcproto::OutputRecord record;
            record.kind = QStringLiteral("ZFHSTATUS");
            record.sessionId = ch.sessionId();
            record.data = QStringLiteral("ERROR: the host connection was lost.");
            external.queueRecord(record.toText().toUtf8());
        }
    }
}

// A false return tells the workstation the stream is out of step. The header's first two bytes are
// the frame length, low byte first: 0x10 0x00 declares 16 bytes. The length check comes first, so
// the header is only read once it is there.
bool CommLibrary::takeFrame(TaskChannel &ch, const char *data, int length)
{
    if (!data || length < qcproto::kHeaderSize) {
        errorEvent(ch, QStringLiteral("frame of %1 bytes is shorter than its header").arg(length));
        return false;
    }
    const QByteArrayView frame(data, length);
    const int declared = quint8(frame[0]) | (quint8(frame[1]) << 8);
    if (declared != length) {
        errorEvent(ch, QStringLiteral("frame length field %1 does not match the %2 bytes handed over")
                           .arg(declared)
                           .arg(length));
        return false;
    }
    MessageView message;
    QString error;
    // The assembler either finishes a message, waits for more frames or reports the stream out of
    // step. An error text without OutOfStep is recorded, but the frame still counts as taken.
    const auto status = ch.assembler().add(frame, message, error);
    if (status == qcproto::MessageAssembler::Status::OutOfStep) {
        // The bytes were not cut where the host cut them: the workstation closes the connection.
        errorEvent(ch, error + QStringLiteral("; the stream is out of step"));
        return false;
    }
    if (!error.isEmpty())
        errorEvent(ch, error);
    if (status == qcproto::MessageAssembler::Status::Complete) {
        // Texts leave the library zero-terminated: a NUL inside one would cut it.
        for (qsizetype i = 0; i < message.fields.size(); ++i) {
            if (!qcproto::isBinaryField(message.type, i) && message.fields[i].contains('\0')) {
                errorEvent(ch, QStringLiteral("%1 message: field %2 holds a NUL character")
                                   .arg(typeName(message.type))
                                   .arg(i + 1));
                return true;
            }
        }
        // A callback may end the task or the library: nothing touches ch after it.
        handle(ch, message);
    }
    return true;
}

// The checks run in order: workstation message types are rejected, a Refused channel drops
// everything, and before Ready only WELCOME and ERROR get through.
void CommLibrary::handle(TaskChannel &ch, const MessageView &message)
{
    traceMessage(ch, false, message);
    if (qcproto::isClientType(message.type)) {
        errorEvent(ch,
                   QStringLiteral("%1 is a workstation message, not a host one").arg(typeName(message.type)));
        return;
    }
    if (ch.state() == TaskChannel::State::Refused) {
        errorEvent(ch, QStringLiteral("%1 after the host refused us, ignored").arg(typeName(message.type)));
        return;
    }
    if (message.type != MessageType::Welcome && message.type != MessageType::Error &&
        ch.state() != TaskChannel::State::Ready) {
        errorEvent(ch, QStringLiteral("%1 before WELCOME, ignored").arg(typeName(message.type)));
        return;
    }
    switch (message.type) {
    case MessageType::Welcome:
        onWelcome(ch, message);
        return;
    case MessageType::Error: {
        const QString text = message.text(1);
        trace(QStringLiteral("HOSTERROR %1 %2 %3").arg(ch.taskId(), message.text(0), text));
        queueStatus(ch, QStringLiteral("Host error: ") + text);
        // A host that does not speak our version will not answer anything.
        if (message.text(0).toInt() == qcproto::kErrorVersion) {
            ch.setState(TaskChannel::State::Refused);
            queueStatus(ch, QStringLiteral("STOP"));
        }
        return;
    }
    case MessageType::SessionId: {
        const QString id = message.text(0);
        // A session id equal to "$SYSTEM", a task id or an external task id is refused, since
        // channel() and gext would then resolve the name to something else.
        if (id.isEmpty() || id.compare(kSystemService, Qt::CaseInsensitive) == 0 || m_tasks.count(id) ||
            m_externalTasks.count(id)) {
            errorEvent(ch, QStringLiteral("unusable session id \"%1\"").arg(id));
            return;
        }
        ch.setSessionId(id);
        return;
    }
    case MessageType::OutputRecord:
        routeRecord(ch, message);
        return;
    case MessageType::File:
        // write returns an error text when it refuses the file, and nothing when the file was
        // written.
        if (const std::optional<QString> error = m_files.write(message.text(0), message.fields[1]))
            errorEvent(ch, QStringLiteral("file refused: ") + *error);
        return;
    case MessageType::Value:
        ch.setValue(message.text(0), message.text(1));
        // A value is kept on the channel. When its name has the "<applet id>.<FIELD>" form it is
        // also kept library-wide, so any service can read it by applet id.
        keepAppletValue(message.text(0), message.text(1));
        return;
    case MessageType::SignOnRequest:
        if (m_callbacks.signOn)
            m_callbacks.signOn();
        return;
    case MessageType::WindowEnd: {
        // Text that is not a number reads as 0, and 0 is rejected like any code other than 1 and
        // 2.
        const int code = message.text(0).toInt();
        if (code != 1 && code != 2) {
            errorEvent(ch, QStringLiteral("window end code \"%1\" unknown").arg(message.text(0)));
            return;
        }
        if (m_callbacks.windowEnd)
            m_callbacks.windowEnd(ch.taskId(), code);
        return;
    }
    case MessageType::RuleRecord:
        writeRuleRecord(ch, message.fields[0]);
        return;
    // Other host types that pass the checks above are dropped without a record.
    default:
        return;
    }
}

// A record's second field names the task it is for: none (or the connection
// itself) is the connection's own queue; else one of its external tasks.
void CommLibrary::routeRecord(TaskChannel &ch, const MessageView &message)
{
    // The target is compared exactly, against the task id and the session id.
    const QString target = message.text(1);
    if (target.isEmpty() || target == ch.taskId() || target == ch.sessionId()) {
        ch.queueRecord(message.field(0).toByteArray());
        return;
    }
    ExternalTask *external = externalTask(target);
    // An external task owned by another connection is treated as unknown, so one connection cannot
    // post into another's tasks.
    if (!external || external->ownerTaskId() != ch.taskId()) {
        errorEvent(ch, QStringLiteral("record for unknown task \"%1\" dropped").arg(target));
        return;
    }
    // The earlier overflow state is read before queueing. Only the first refused record queues an
    // SYEV; later ones are only traced, until the task takes some records.
    const bool wasOverflowing = external->overflowing();
    if (external->queueRecord(message.field(0).toByteArray()))
        return;
    if (wasOverflowing)
        trace(
            QStringLiteral("REJECTED %1 record for %2 dropped: its queue is full").arg(ch.taskId(), target));
    else
        errorEvent(ch, QStringLiteral("the record queue of task %1 is full; its records are dropped until it "
                                      "takes some")
                           .arg(target));
}

void CommLibrary::onWelcome(TaskChannel &ch, const MessageView &message)
{
    bool ok = false;
    // The version must parse as an integer equal to kProtocolVersion. After a refusal, handle
    // drops every later message on this channel.
    const int version = message.text(0).toInt(&ok);
    if (!ok || version != qcproto::kProtocolVersion) {
        ch.setState(TaskChannel::State::Refused);
        const QString text =
            QStringLiteral("The host speaks protocol version %1; this library speaks version %2.")
                .arg(message.text(0))
                .arg(qcproto::kProtocolVersion);
        errorEvent(ch, text);
        queueStatus(ch, text);
        queueStatus(ch, QStringLiteral("STOP"));
        return;
    }
    ch.setState(TaskChannel::State::Ready);
}

void CommLibrary::writeRuleRecord(TaskChannel &ch, QByteArrayView content)
{
    // The destination comes from setRuleDestination and stays set, so later rule records overwrite
    // the same file.
    if (m_ruleDestination.isEmpty()) {
        errorEvent(ch, QStringLiteral("rule record arrived with no file to take it"));
        return;
    }
    // QSaveFile writes to a temporary file and replaces the destination only on commit, so a
    // failed write leaves the old file in place.
    QSaveFile file(m_ruleDestination);
    if (!file.open(QIODevice::WriteOnly) || file.write(content.data(), content.size()) != content.size() ||
        !file.commit())
        errorEvent(ch, QStringLiteral("cannot write the rule record to %1").arg(m_ruleDestination));
}

bool CommLibrary::send(TaskChannel &ch, const Message &message)
{
    // The fields are copied into a view only when tracing is on.
    if (m_trace.isOn()) {
        MessageView view;
        view.type = message.type;
        for (const QByteArray &f : message.fields)
            view.fields.append(f);
        traceMessage(ch, true, view);
    }
    const QByteArray bytes = qcproto::encodeFrames(message);
    // The callback runs here, inside whichever routine is sending. Any non-zero result counts as
    // failure.
    const int result = m_callbacks.send(ch.taskId(), bytes);
    if (result != 0) {
        trace(QStringLiteral("SENDFAILED %1 error=%2").arg(ch.taskId()).arg(result));
        return false;
    }
    return true;
}

void CommLibrary::logChange(bool on, const QString &logFile)
{
    // When turning the trace on fails, a warning is logged and "TRACE on" is not written.
    if (!m_trace.change(on, logFile) && on) {
        qCWarning(lcComm) << "cannot open the trace file" << logFile;
        return;
    }
    trace(QStringLiteral("TRACE on"));
}

void CommLibrary::logEvent(const QString &taskId, const QString &appletId, const QString &event,
                           const QString &info)
{
    trace(QStringLiteral("LOGEVENT %1 %2 %3 %4")
              .arg(taskId, appletId, maskSecrets(event, m_traceSecrets), maskSecrets(info, m_traceSecrets)));
}

// Empty values and duplicates are ignored. At most kMaxTraceSecrets values are kept, and the
// oldest is dropped first.
void CommLibrary::addTraceSecret(const QString &value)
{
    if (value.isEmpty() || m_traceSecrets.contains(value))
        return;
    m_traceSecrets.append(value);
    if (m_traceSecrets.size() > kMaxTraceSecrets)
        m_traceSecrets.removeFirst();
}

QString CommLibrary::absolutePath(const QString &file) const
{
    // A relative name resolves against the work directory; an absolute one is kept as it is.
    return QDir(m_files.workDir()).absoluteFilePath(file);
}

void CommLibrary::setRuleDestination(const QString &file)
{
    // An empty name clears the destination, and rule records are then refused with an SYEV record.
    m_ruleDestination = file.isEmpty() ? QString() : absolutePath(file);
    trace(QStringLiteral("RULETOFILE %1").arg(m_ruleDestination));
}

void CommLibrary::sendRuleFile(const QString &sessionId, const QString &sourceFile, const QString &ruleFile,
                               const QString &ruleKey)
{
    // A session or task id is tried first, then an external task, whose owner carries the message.
    // The message still names the id as it was given, and the whole source file goes in as the
    // last field.
    TaskChannel *ch = channel(sessionId);
    // An external task's page goes on its owner's conversation, named for the task.
    if (const ExternalTask *external = ch ? nullptr : externalTask(sessionId))
        ch = channel(external->ownerTaskId());
    if (!m_initialised || !ch || !ch->canSend()) {
        trace(QStringLiteral("RULEFROMFILE for %1 refused: not connected").arg(sessionId));
        return;
    }
    QFile file(absolutePath(sourceFile));
    if (!file.open(QIODevice::ReadOnly)) {
        trace(QStringLiteral("RULEFROMFILE cannot read %1").arg(file.fileName()));
        qCWarning(lcComm) << "RULEFROMFILE cannot read" << file.fileName();
        return;
    }
    send(*ch, Message::make(MessageType::RuleFromFile,
                            {utf8(sessionId), utf8(ruleFile), utf8(ruleKey), file.readAll()}));
}

void CommLibrary::encryptedLogin(const QString &taskId, const QString &user, const QString &password)
{
    TaskChannel *ch = channel(taskId);
    if (!m_initialised || !ch || !ch->canSend()) {
        trace(QStringLiteral("SIGNON for %1 refused: not connected").arg(taskId));
        return;
    }
    // The password is the second field, which traceMessage always masks for SIGNON.
    send(*ch, Message::make(MessageType::SignOn, {utf8(user), utf8(password)}));
}

void CommLibrary::cancelLogin(const QString &taskId)
{
    TaskChannel *ch = channel(taskId);
    if (m_initialised && ch && ch->canSend())
        send(*ch, Message::make(MessageType::SignOnCancel));
}

// The record goes to the connection's own queue, prefixed "QCCOMM: ". Before a SESSIONID message
// its session id is empty.
void CommLibrary::errorEvent(TaskChannel &ch, const QString &text)
{
    trace(QStringLiteral("REJECTED %1 %2").arg(ch.taskId(), text));
    qcproto::OutputRecord record;
    record.kind = QStringLiteral("SYEV");
    record.sessionId = ch.sessionId();
    record.data = QStringLiteral("QCCOMM: ") + text;
    ch.queueRecord(record.toText().toUtf8());
}

void CommLibrary::queueStatus(TaskChannel &ch, const QString &status)
{
    qcproto::OutputRecord record;
    record.kind = QStringLiteral("ZFHSTATUS");
    record.sessionId = ch.sessionId();
    record.data = status;
    ch.queueRecord(record.toText().toUtf8());
}

void CommLibrary::trace(const QString &line)
{
    m_trace.write(line);
}

// Outgoing lines start ">> " and incoming ones "<< ". The SIGNON password is always masked, a
// binary field shows only its size, as "(3 bytes)" for three bytes, and text fields are bracketed
// with the known secrets masked.
void CommLibrary::traceMessage(const TaskChannel &ch, bool outgoing, const MessageView &message)
{
    if (!m_trace.isOn())
        return;
    QString line = outgoing ? QStringLiteral(">> ") : QStringLiteral("<< ");
    line += ch.taskId() + u' ' + QLatin1StringView(typeName(message.type));
    for (qsizetype i = 0; i < message.fields.size(); ++i) {
        line += u' ';
        if (message.type == MessageType::SignOn && i == 1)
            line += kMaskedValue;
        else if (qcproto::isBinaryField(message.type, i))
            line += QStringLiteral("(%1 bytes)").arg(message.fields[i].size());
        else
            line += u'[' + maskSecrets(message.text(i), m_traceSecrets) + u']';
    }
    trace(line);
}

} // namespace qccomm
