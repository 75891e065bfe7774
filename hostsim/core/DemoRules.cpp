/*
 * Keeps rule records and rule pages for the demo host and answers a task's rule requests against
 * them. DemoRuleStore names records TYPE=KEY without regard to case, keeps pages by key, and loads
 * both from the rules folder of the demo folder. It converts records to and from a tagged text
 * whose first line is kHeader. DemoRules works on one store: an editor request gets a page back. A
 * GMET request with a RULE parameter adds, reviews, updates or deletes a record, answered as a
 * tagged file plus a ZFHFORM record. pageReturned stores a page that comes back.
 */
#include "DemoRules.h"

#include "CommandText.h"
#include "HostSimLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace hostsim {
namespace {

const QLatin1StringView kHeader("^udd^attribute^value^");
const QLatin1StringView kEditor("OFFSTACK:ZOAE|");
// Rule files larger than 1 MiB are skipped on load.
constexpr qint64 kMaxRuleFile = 1 << 20;

QString storeKey(const QString &type, const QString &key)
{
    // Both parts are trimmed and upper-cased, so (" gmenu", "Main ") gives "GMENU=MAIN" and
    // lookups ignore case and surrounding spaces.
    return type.trimmed().toUpper() + u'=' + key.trimmed().toUpper();
}

bool plainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]{1,64}$"));
    // Allows 1 to 64 letters, digits, "_", "." and "-" with no leading dot, which rules out "."
    // and "..".
    return plain.match(name).hasMatch() && !name.startsWith(u'.');
}

// Items of a self-delimited list: the first character separates, unless it is
// a letter, "?" or "$"; then "|" does and the whole text is the list.
QStringList selfDelimited(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QChar first = text.front();
    // Only ASCII letters count as lettered. For example, "^A^1^B^2^" splits on "^" into A, 1, B,
    // 2, and "A|1|B|2" splits on "|"; the empty item after a trailing delimiter is dropped.
    const bool lettered = (first.unicode() < 128 && first.isLetter()) || first == u'?' || first == u'$';
    QStringList items = lettered ? text.split(u'|') : text.mid(1).split(first);
    if (!items.isEmpty() && items.back().isEmpty())
        items.removeLast();
    return items;
}

QList<QPair<QString, QString>> pairs(const QStringList &items)
{
    QList<QPair<QString, QString>> out;
    // Items are paired two at a time, and an odd last item is dropped.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2)
        out.append({items[i], items[i + 1]});
    return out;
}

QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

} // namespace

void DemoRuleStore::load(const QString &demoFolder)
{
    const QDir rules(QDir(demoFolder).filePath(QStringLiteral("rules")));
    // Type directories and files are visited in name order; a name that is not plain, an oversized
    // file or one that cannot be opened is skipped without a message.
    for (const QFileInfo &typeDir : rules.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!plainName(typeDir.fileName()))
            continue;
        for (const QFileInfo &file : QDir(typeDir.filePath()).entryInfoList(QDir::Files, QDir::Name)) {
            QFile f(file.filePath());
            if (file.size() > kMaxRuleFile || !plainName(file.completeBaseName()) ||
                !f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = f.readAll();
            // .html files become pages keyed by base name alone, with the type directory left out;
            // .txt files become records of that type and key; other suffixes are ignored.
            if (file.suffix() == QLatin1StringView("html")) {
                setPage(file.completeBaseName(), QString::fromUtf8(text));
            } else if (file.suffix() == QLatin1StringView("txt")) {
                if (const std::optional<Record> r = parseTagged(text))
                    put(typeDir.fileName(), file.completeBaseName(), *r);
                else
                    qCWarning(lcHostSim) << "rule file is not tagged data:" << file.filePath();
            }
        }
    }
}

std::optional<DemoRuleStore::Record> DemoRuleStore::record(const QString &type, const QString &key) const
{
    const auto it = m_records.constFind(storeKey(type, key));
    if (it == m_records.constEnd())
        return std::nullopt;
    return *it;
}

void DemoRuleStore::put(const QString &type, const QString &key, const Record &record)
{
    m_records.insert(storeKey(type, key), record);
}

bool DemoRuleStore::remove(const QString &type, const QString &key)
{
    return m_records.remove(storeKey(type, key)) > 0;
}

QByteArray DemoRuleStore::taggedText(const Record &record)
{
    // Each field uses the first delimiter that is absent from its udd, attribute and value; if
    // every candidate occurs, the loop ends on the last one. Example: udd "A^B" skips "^" and is
    // written ~A^B~attr~value~.
    static const QString kDelimiters = QStringLiteral("^~`#!%&*+=");
    QByteArray text = QByteArray(kHeader.data(), kHeader.size()) + "\r\n";
    for (const Field &f : record) {
        // Line breaks in the value become spaces, so each field stays on one CRLF-ended line.
        const QString value = oneLine(f.value);
        QChar d = kDelimiters.front();
        for (QChar candidate : kDelimiters) {
            d = candidate;
            if (!f.udd.contains(d) && !f.attribute.contains(d) && !value.contains(d))
                break;
        }
        text += QString(d + f.udd + d + f.attribute + d + value + d).toUtf8() + "\r\n";
    }
    return text;
}

std::optional<DemoRuleStore::Record> DemoRuleStore::parseTagged(const QByteArray &text)
{
    QStringList lines = QString::fromUtf8(text).split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // The header must match exactly once CRs are removed; a header with no field lines yields an
    // empty record, not nullopt.
    if (lines.isEmpty() || lines.front() != kHeader)
        return std::nullopt;
    Record record;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // A field line starts and ends with one delimiter, and splitting after the first gives
        // udd, attribute, value and an empty tail, as in "^U^A^V^"; other lines are skipped
        // silently.
        if (line.size() < 2 || line.back() != line.front())
            continue;
        const QStringList items = line.mid(1).split(line.front());
        if (items.size() != 4) // three fields and the empty text after the last delimiter
            continue;
        record.append({items[0], items[1], items[2]});
    }
    return record;
}

DemoRules::DemoRules(DemoRuleStore &store, QString sessionId)
    : m_store(store), m_sessionId(std::move(sessionId))
{
}

std::optional<HostActions> DemoRules::answer(const QString &text, const QString &taskId)
{
    if (text.startsWith(kEditor, Qt::CaseInsensitive)) {
        // ZOAE | E | type | menu key | <ACE>/edit key |
        const QStringList pieces = text.split(u'|');
        const QString key = pieces.value(3).trimmed();
        QString page = m_store.page(key);
        if (page.isEmpty()) {
            const QString editKey = pieces.value(4).section(u'/', 1);
            page = QStringLiteral("<html><body><!--QUOROAKEY %1 -->\n<form>\n</form>\n</body></html>\n")
                       .arg(oneLine(editKey).toHtmlEscaped());
        }
        // The page record goes out as it is; only the status is addressed to the task.
        return HostActions{HostAction::ruleRecord(page.toUtf8()),
                           forTask(HostAction::status(QStringLiteral("Control returns")), taskId)};
    }
    // Record requests begin with their delimiter, so text starting with a letter or digit is no
    // rule request and yields nullopt.
    if (text.isEmpty() || text.front().isLetterOrNumber())
        return std::nullopt;
    const CommandText command = CommandText::parse(text);
    if (command.action() != QLatin1StringView("GMET"))
        return std::nullopt;
    const qsizetype at = command.names.indexOf(QStringLiteral("@GMETPRM1"));
    if (at < 0)
        return std::nullopt;
    // @GMETPRM1 holds RULE;action;type;key, and the key may itself contain ";" because everything
    // after the type is joined back.
    const QStringList rule = command.values[at].split(u';');
    if (rule.size() < 4 || rule[0].compare(QLatin1StringView("RULE"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The update data follows the key: further pairs of the request, or a
    // self-delimited list glued to the key.
    QString key = rule.mid(3).join(u';');
    QList<QPair<QString, QString>> updates;
    static const QRegularExpression glued(QStringLiteral("[\\^~|`]"));
    // The first ^, ~, | or ` in the key starts a glued self-delimited list, so "MAIN^TEXT^hi^"
    // gives key MAIN and the update (TEXT, hi); fields after @GMETPRM1 are appended as further
    // updates.
    if (const qsizetype cut = key.indexOf(glued); cut >= 0) {
        updates = pairs(selfDelimited(key.mid(cut)));
        key = key.left(cut);
    }
    for (qsizetype i = at + 1; i < command.names.size(); ++i)
        updates.append({command.names[i], command.values[i]});
    return ruleAnswer(rule[1].trimmed().toUpper(), rule[2].trimmed().toUpper(), key.trimmed(), updates,
                      taskId);
}

HostActions DemoRules::ruleAnswer(const QString &action, const QString &type, const QString &key,
                                  const QList<QPair<QString, QString>> &updates, const QString &taskId)
{
    using Record = DemoRuleStore::Record;
    std::optional<Record> record = m_store.record(type, key);
    QString message;
    // Updates with a blank udd are skipped. A field matched without case gets the new value;
    // otherwise a field is appended with the trimmed udd and no attribute.
    const auto apply = [&](Record &r) {
        for (const auto &[udd, value] : updates) {
            if (udd.trimmed().isEmpty())
                continue;
            auto it = std::find_if(r.begin(), r.end(), [&](const DemoRuleStore::Field &f) {
                return f.udd.compare(udd, Qt::CaseInsensitive) == 0;
            });
            if (it != r.end())
                it->value = value;
            else
                r.append({udd.trimmed(), QString(), value});
        }
    };
    // A type or key that is not plain is reported as not found for every action and never reaches
    // the store.
    if (!plainName(type) || !plainName(key)) {
        record.reset();
        message = QStringLiteral("REQUESTED RECORD WAS NOT FOUND.");
    } else if (action == QLatin1StringView("ADD")) {
        // ADD needs the record to be absent, while every other action needs it present.
        if (record) {
            message = QStringLiteral("RECORD ALREADY EXISTS.");
        } else {
            record = Record();
            apply(*record);
            m_store.put(type, key, *record);
            message = QStringLiteral("ADD COMPLETE.");
        }
    } else if (!record) {
        message = QStringLiteral("REQUESTED RECORD WAS NOT FOUND.");
    } else if (action == QLatin1StringView("REVIEW")) {
        message = QStringLiteral("REVIEW COMPLETE");
    } else if (action == QLatin1StringView("UPDATE")) {
        apply(*record);
        m_store.put(type, key, *record);
        message = QStringLiteral("UPDATE COMPLETE.");
    } else if (action == QLatin1StringView("DELETE")) {
        // The deleted record is still held locally, so the answer shows its fields once more.
        m_store.remove(type, key);
        message = QStringLiteral("DELETE COMPLETE.");
    } else {
        // An unknown action on an existing record still sends that record back.
        message = QStringLiteral("ACTION %1 IS NOT KNOWN.").arg(oneLine(action.left(20)));
    }
    // The answer carries the request echo first, then the record's fields, then the message as
    // @ERRLINES(1).
    Record answer{{QStringLiteral("@PRM1"), QString(), QStringLiteral("RULE")},
                  {QStringLiteral("@PRM2"), QString(), type},
                  {QStringLiteral("@PRM3"), QString(), oneLine(key.left(64))}};
    if (record)
        answer += *record;
    answer.append({QStringLiteral("@ERRLINES(1)"), QString(), message});
    // The counter keeps each answer file of this DemoRules distinct, so session S1 gives
    // S1_rule1.txt, then S1_rule2.txt.
    const QString stem = m_sessionId + QStringLiteral("_rule") + QString::number(++m_answers);
    return {
        HostAction::file(stem + QStringLiteral(".txt"), DemoRuleStore::taggedText(answer)),
        forTask(HostAction::record(QStringLiteral("ZFHFORM"), QStringLiteral("GMET_") + type, stem), taskId)};
}

HostActions DemoRules::pageReturned(const QString &taskId, const QString &type, const QString &key,
                                    const QByteArray &content)
{
    // Only GMENU pages with a plain key are kept, stored under the trimmed key.
    if (type.compare(QLatin1StringView("GMENU"), Qt::CaseInsensitive) != 0 || !plainName(key.trimmed()))
        return {forTask(HostAction::status(QStringLiteral("ERROR: page not taken.")), taskId)};
    m_store.setPage(key.trimmed(), QString::fromUtf8(content));
    return {forTask(HostAction::status(QStringLiteral("updated text saved")), taskId)};
}

} // namespace hostsim
