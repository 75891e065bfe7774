/*
 * Carries out the setup dialog's edits of the connection file. Most operations hand a lambda to
 * change, which runs it inside Profile::modify on the whole parsed document and lets the lambda's
 * outcome decide whether the file is written. Operations that can touch pools go through
 * changePools, so the ConnectionFile reloads its pools afterwards. The helpers here read a section
 * as key/value pairs, check new names, and keep pool lists in step when an ID is renamed or
 * deleted. Partner values are the exception: they use single-item writes.
 */
#include "ConnectionEditor.h"

#include "PoolList.h"
#include "ini/Profile.h"
#include "ini/ProfileDocument.h"

#include <functional>
#include <optional>
#include <utility>

namespace qcws {

namespace K = ConnectionKeys;
namespace M = ConnectionMessages;

namespace {

using Entry = std::pair<QString, QString>; // key, value

// Lines that splitEntry cannot split into key and value are skipped, and a missing section gives
// an empty list.
QList<Entry> entriesOf(const zek::ProfileDocument &doc, const QString &section)
{
    QList<Entry> entries;
    for (const QString &line : doc.sectionLines(section).value_or(QStringList())) {
        Entry e;
        if (zek::splitEntry(line, &e.first, &e.second))
            entries.append(e);
    }
    return entries;
}

// The first key matching while ignoring case, or -1.
qsizetype indexOfKey(const QList<Entry> &entries, const QString &key)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// True when another entry has the name. except lets a rename keep its own key, so renaming "Host1"
// to "HOST1" is not a duplicate.
bool hasKeyOtherThan(const QList<Entry> &entries, const QString &key, const QString &except)
{
    for (const Entry &e : entries) {
        if (e.first.compare(key, Qt::CaseInsensitive) == 0 &&
            e.first.compare(except, Qt::CaseInsensitive) != 0)
            return true;
    }
    return false;
}

// Writes a section's entries again in the given order (other lines stay first).
void rewriteEntries(zek::ProfileDocument &doc, const QString &section, const QList<Entry> &entries)
{
    for (const Entry &e : entriesOf(doc, section)) {
        // removeKey is repeated until it reports false, so a key written twice in the section is
        // gone entirely before the ordered entries are appended.
        while (doc.removeKey(section, e.first)) {
        }
    }
    for (const Entry &e : entries)
        doc.setValue(section, e.first, e.second);
}

// A name the file would read back as something else (a comment when it starts with ";").
bool hasFileSyntax(const QString &name)
{
    // Control characters below 0x20 and DEL count as file syntax too.
    return name.contains(u'=') || name.contains(u'[') || name.contains(u']') || name.startsWith(u';') ||
           std::any_of(name.cbegin(), name.cend(),
                       [](QChar c) { return c.unicode() < 0x20 || c == u'\x7f'; });
}

// The checks run in this order and the first failure gives the message: a name that is both taken
// and holds a blank reports only that it is taken.
std::optional<Outcome> checkNewId(const QList<Entry> &ids, const QString &name, const QString &oldId)
{
    if (hasKeyOtherThan(ids, name, oldId))
        return Outcome::refused(M::kIdNotUnique);
    if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isSpace(); }))
        return Outcome::refused(M::kIdHasBlanks);
    if (name.contains(u'/') || name.contains(u'\\'))
        return Outcome::refused(M::kIdHasSlashes);
    if (hasFileSyntax(name))
        return Outcome::refused(M::kNameHasFileSyntax);
    return std::nullopt;
}

// Pool names are checked only for uniqueness and file syntax; the caller chooses which not-unique
// message applies.
std::optional<Outcome> checkPoolName(const QList<Entry> &pools, const QString &name, const QString &oldName,
                                     const QString &notUnique)
{
    if (hasKeyOtherThan(pools, name, oldName))
        return Outcome::refused(notUnique);
    if (hasFileSyntax(name))
        return Outcome::refused(M::kNameHasFileSyntax);
    return std::nullopt;
}

void writeIdentity(zek::ProfileDocument &doc, const QString &id)
{
    // Every new or renamed ID gets these three keys; renameId treats them as the identity and does
    // not copy them from the old section.
    const QString section = K::partnerSection(id);
    doc.setValue(section, QStringLiteral("Signature"), id);
    doc.setValue(section, QStringLiteral("Foreign"), QStringLiteral("1"));
    doc.setValue(section, QStringLiteral("Type"), QStringLiteral("4"));
}

// Replaces or drops an ID in every pool; a pool left empty loses its entry.
void changeIdInPools(zek::ProfileDocument &doc, const QString &oldId, const std::optional<QString> &newId)
{
    for (const Entry &pool : entriesOf(doc, K::kPools)) {
        QStringList ids = decodePoolList(pool.second);
        bool changed = false;
        // Walks backwards so that removeAt doesn't shift entries still to be visited; each match,
        // ignoring case, is replaced or dropped.
        for (qsizetype i = ids.size() - 1; i >= 0; --i) {
            if (ids.at(i).compare(oldId, Qt::CaseInsensitive) != 0)
                continue;
            changed = true;
            if (newId)
                ids[i] = *newId;
            else
                ids.removeAt(i);
        }
        if (!changed)
            continue;
        if (ids.isEmpty())
            doc.removeKey(K::kPools, pool.first);
        else
            doc.setValue(K::kPools, pool.first, encodePoolList(ids));
    }
}

// Writes a value unless the file holds it already.
Outcome setIfChanged(zek::ProfileDocument &doc, const QString &section, const QString &key,
                     const QString &value)
{
    // An absent key never equals the value, so even an empty value is written when the key is
    // missing.
    if (doc.value(section, key) == value)
        return Outcome::nothing();
    doc.setValue(section, key, value);
    return Outcome::ok();
}

// Runs a change against the whole file; the change gives the outcome, and
// only a Done outcome is written.
Outcome change(const QString &path, const std::function<Outcome(zek::ProfileDocument &)> &edit)
{
    Outcome outcome = Outcome::nothing();
    bool ran = false;
    // The lambda's return tells modify whether to write, and only a done outcome does. ran records
    // whether modify got as far as calling the lambda.
    const bool written = zek::Profile::modify(path, [&](zek::ProfileDocument &doc) {
        ran = true;
        outcome = edit(doc);
        return outcome.done();
    });
    if (written)
        return outcome;
    if (!ran) {
        // Read-only or locked: a refusal is still the operator's to see.
        zek::ProfileDocument doc = zek::Profile::load(path);
        const Outcome checked = edit(doc);
        if (checked.status == Outcome::Status::Refused)
            return checked;
    }
    return Outcome::failed();
}

} // namespace

Outcome ConnectionEditor::changePools(const std::function<Outcome(zek::ProfileDocument &)> &edit)
{
    // Reloads whatever the outcome, so the collection matches the file even when nothing was
    // written.
    const Outcome outcome = change(m_file.path(), edit);
    m_file.LoadPools();
    return outcome;
}

Outcome ConnectionEditor::writeMissingDefaults(const QString &logFile)
{
    return change(m_file.path(), [&](zek::ProfileDocument &doc) {
        bool added = false;
        // A key counts as missing when it is absent or empty; only then is the default written,
        // and added decides whether anything is saved.
        const auto ensure = [&](const QString &section, const QString &key, const QString &value) {
            if (doc.value(section, key).value_or(QString()).isEmpty()) {
                doc.setValue(section, key, value);
                added = true;
            }
        };
        ensure(K::kLocal, QStringLiteral("HostName"), QStringLiteral("LOCAL"));
        ensure(K::kLocal, QStringLiteral("Logging"), QStringLiteral("1"));
        ensure(K::kLocal, QStringLiteral("LogFile"), logFile);
        ensure(K::kApplications, QStringLiteral("CORVA"), QStringLiteral("QuorCORVA"));
        return added ? Outcome::ok() : Outcome::nothing();
    });
}

Outcome ConnectionEditor::createId(const QString &name)
{
    // An empty name neither changes nor refuses anything.
    if (name.isEmpty())
        return Outcome::nothing();
    return change(m_file.path(), [&](zek::ProfileDocument &doc) {
        // Checked against the whole file, including IDs past the read limit.
        if (auto refused = checkNewId(entriesOf(doc, K::kPartners), name, QString()))
            return *refused;
        // The new ID starts with an empty description.
        doc.setValue(K::kPartners, name, QString());
        writeIdentity(doc, name);
        return Outcome::ok();
    });
}

Outcome ConnectionEditor::renameId(const QString &oldId, const QString &newName)
{
    // Only an exact match changes nothing; a change of case alone goes on and rewrites the entry.
    if (newName == oldId)
        return Outcome::nothing();
    if (newName.isEmpty())
        return Outcome::refused(M::kNoName);
    return changePools([&](zek::ProfileDocument &doc) {
        QList<Entry> ids = entriesOf(doc, K::kPartners);
        const qsizetype at = indexOfKey(ids, oldId);
        // The old ID must still be in the file, otherwise nothing is renamed.
        if (at < 0)
            return Outcome::failed();
        if (auto refused = checkNewId(ids, newName, oldId))
            return *refused;

        // The new section gets the identity and every other key of the old one.
        const QString oldSection = K::partnerSection(oldId);
        QList<Entry> fields = entriesOf(doc, oldSection);
        // A rename that only changes case addresses the same section: writeIdentity updates its
        // Signature, and nothing is copied or removed, since removing the old section would delete
        // the renamed one.
        const bool sameSection = oldId.compare(newName, Qt::CaseInsensitive) == 0;
        if (!sameSection)
            doc.removeSection(K::partnerSection(newName)); // a stale section of that name
        writeIdentity(doc, newName);
        if (!sameSection) {
            const QStringList identity = {QStringLiteral("Signature"), QStringLiteral("Foreign"),
                                          QStringLiteral("Type")};
            for (const Entry &f : std::as_const(fields)) {
                if (!identity.contains(f.first, Qt::CaseInsensitive))
                    doc.setValue(K::partnerSection(newName), f.first, f.second);
            }
            doc.removeSection(oldSection);
        }

        ids[at].first = newName; // same place in the list
        rewriteEntries(doc, K::kPartners, ids);
        // Pools are updated in the same write, and changePools then reloads them.
        changeIdInPools(doc, oldId, newName);
        return Outcome::ok();
    });
}

Outcome ConnectionEditor::deleteId(const QString &id)
{
    return changePools([&](zek::ProfileDocument &doc) {
        // Both are tried, so an ID with only a stray section, or only a list entry, is still
        // removed.
        const bool hadEntry = doc.removeKey(K::kPartners, id);
        const bool hadSection = doc.removeSection(K::partnerSection(id));
        if (!hadEntry && !hadSection)
            return Outcome::nothing();
        changeIdInPools(doc, id, std::nullopt);
        return Outcome::ok();
    });
}

Outcome ConnectionEditor::writeOrder(const QStringList &order)
{
    return change(m_file.path(), [&](zek::ProfileDocument &doc) {
        const QList<Entry> current = entriesOf(doc, K::kPartners);
        QList<Entry> rest = current;
        QList<Entry> ordered;
        // Example: a file [A,B,C] and order [C,A] give [C,A,B]; unknown names and repeats find
        // nothing left in rest and are skipped.
        for (const QString &id : order) {
            const qsizetype at = indexOfKey(rest, id);
            if (at >= 0)
                ordered.append(rest.takeAt(at));
        }
        ordered += rest; // entries the caller did not see (past the read limit) stay
        // The same order as before: the file is not written.
        if (ordered == current)
            return Outcome::nothing();
        rewriteEntries(doc, K::kPartners, ordered);
        return Outcome::ok();
    });
}

Outcome ConnectionEditor::setDescription(const QString &id, const QString &description)
{
    return change(m_file.path(), [&](zek::ProfileDocument &doc) {
        // The description is the value of the ID's key in the partner list.
        return setIfChanged(doc, K::kPartners, id, description);
    });
}

Outcome ConnectionEditor::setPartnerValue(const QString &id, const QString &key, const QString &value)
{
    // Writes one item directly rather than through change, so the outcome is only ok or failed,
    // and pools are not reloaded.
    return zek::Profile::setItem(m_file.path(), K::partnerSection(id), key, value) ? Outcome::ok()
                                                                                   : Outcome::failed();
}

Outcome ConnectionEditor::removePartnerValue(const QString &id, const QString &key)
{
    return zek::Profile::deleteEntry(m_file.path(), K::partnerSection(id), key) ? Outcome::ok()
                                                                                : Outcome::failed();
}

Outcome ConnectionEditor::addPool(const QString &name)
{
    // Leading and trailing blanks are dropped before every check, and an empty result adds
    // nothing.
    const QString pool = name.trimmed();
    if (pool.isEmpty())
        return Outcome::nothing();
    return changePools([&](zek::ProfileDocument &doc) {
        if (auto refused = checkPoolName(entriesOf(doc, K::kPools), pool, QString(), M::kPoolNotUniqueOnAdd))
            return *refused;
        // A new pool has no IDs.
        doc.setValue(K::kPools, pool, QString());
        return Outcome::ok();
    });
}

Outcome ConnectionEditor::removePool(const QString &name)
{
    return changePools([&](zek::ProfileDocument &doc) {
        const bool list = doc.removeKey(K::kPools, name);
        const bool description = doc.removeKey(K::kPoolDescriptions, name);
        // A pool with only a description entry still counts as removed.
        return list || description ? Outcome::ok() : Outcome::nothing();
    });
}

Outcome ConnectionEditor::renamePool(const QString &oldName, const QString &newName)
{
    const QString pool = newName.trimmed();
    // Trimmed the same way as in addPool; a name that has not changed writes nothing.
    if (pool == oldName)
        return Outcome::nothing();
    if (pool.isEmpty())
        return Outcome::refused(M::kNoName);
    return changePools([&](zek::ProfileDocument &doc) {
        const QList<Entry> pools = entriesOf(doc, K::kPools);
        if (auto refused = checkPoolName(pools, pool, oldName, M::kPoolNotUniqueOnRename))
            return *refused;
        const auto ids = doc.value(K::kPools, oldName);
        const auto description = doc.value(K::kPoolDescriptions, oldName);
        // With neither a list nor a description under the old name, the pool is no longer in the
        // file.
        if (!ids && !description)
            return Outcome::failed();
        // Keys ignore case: a rename that only changes case rewrites the entry
        // in place; deleting the old key afterwards would delete the new one.
        const bool sameKey = pool.compare(oldName, Qt::CaseInsensitive) == 0;
        if (ids) {
            if (!sameKey)
                doc.removeKey(K::kPools, oldName);
            doc.setValue(K::kPools, pool, *ids);
        }
        if (description) {
            if (!sameKey)
                doc.removeKey(K::kPoolDescriptions, oldName);
            doc.setValue(K::kPoolDescriptions, pool, *description);
        }
        return Outcome::ok();
    });
}

Outcome ConnectionEditor::setPoolIds(const QString &name, const QStringList &ids)
{
    // The encoded text is compared with the stored value, so the same IDs in the same encoding
    // write nothing.
    return changePools(
        [&](zek::ProfileDocument &doc) { return setIfChanged(doc, K::kPools, name, encodePoolList(ids)); });
}

Outcome ConnectionEditor::setPoolDescription(const QString &name, const QString &description)
{
    // The description sits in its own section, keyed by the pool name.
    return change(m_file.path(), [&](zek::ProfileDocument &doc) {
        return setIfChanged(doc, K::kPoolDescriptions, name, description);
    });
}

} // namespace qcws
