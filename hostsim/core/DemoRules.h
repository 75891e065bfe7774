#pragma once

#include "HostAction.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace hostsim {

// The demo host's rule records, shared by every session of the host: tagged
// data records (UDD, attribute, value in file order) by file type and key,
// and the menu pages its outline editor edits, by menu key.
//
// The demo folder's rules/<TYPE>/<KEY>.txt are tagged data files; a GMENU
// record's page is rules/GMENU/<KEY>.html. Types and keys are plain names.
class DemoRuleStore
{
public:
    struct Field
    {
        QString udd;
        QString attribute;
        QString value;
    };
    using Record = QList<Field>;

    void load(const QString &demoFolder);

    std::optional<Record> record(const QString &type, const QString &key) const;
    void put(const QString &type, const QString &key, const Record &record);
    bool remove(const QString &type, const QString &key);
    QString page(const QString &menuKey) const { return m_pages.value(menuKey.toUpper()); }
    void setPage(const QString &menuKey, const QString &page) { m_pages.insert(menuKey.toUpper(), page); }

    // The tagged data text of a record: the header line, then one line per
    // field, each led and closed by a delimiter its texts do not hold.
    static QByteArray taggedText(const Record &record);
    // One-line records only; nullopt when the header is not there.
    static std::optional<Record> parseTagged(const QByteArray &text);

private:
    QHash<QString, Record> m_records; // "TYPE=KEY"
    QHash<QString, QString> m_pages;
};

// Answers an external task's rule requests from the store:
//
//   S "f990" S "GMET" S ... S "@GMETPRM1" S "RULE;" action ";" type ";" key [S udd S value]... S
//   "OFFSTACK:ZOAE|E|" type "|" menu key "|<ACE>/" edit key "|"   (the outline editor)
//
// (S: the text's first character.) A rule answer is a tagged data file in
// the work directory with a "ZFHFORM" record naming it; the editor writes the
// page as a rule record and reports "Control returns"; a page handed back is
// stored and reported "updated text saved".
class DemoRules
{
public:
    DemoRules(DemoRuleStore &store, QString sessionId);

    // nullopt when the text is no rule or editor request.
    std::optional<HostActions> answer(const QString &text, const QString &taskId);
    HostActions pageReturned(const QString &taskId, const QString &type, const QString &key,
                             const QByteArray &content);

private:
    HostActions ruleAnswer(const QString &action, const QString &type, const QString &key,
                           const QList<QPair<QString, QString>> &updates, const QString &taskId);

    DemoRuleStore &m_store;
    QString m_sessionId;
    int m_answers = 0;
};

} // namespace hostsim
