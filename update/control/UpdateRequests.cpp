/*
 * Builds the texts the update control sends to the host: rule requests in the GMET form, the host
 * editor's OPEN-SHOW request, clip page get, delete and save requests, and the outline editor
 * call, along with the mapping from update mode to rule action, the pairing of update lists and
 * the record cache labels. The GMET and clip page requests are S-separated lists made by joined;
 * the editor, save and outline requests use "|" or the update list's own first character instead.
 */
#include "UpdateRequests.h"

#include "lists/ListRoutines.h"

namespace qc::UpdateRequests {
namespace {

QString joined(const QStringList &items)
{
    // Separators lead and close the list: {"a", "b"} gives S a S b S, and an empty item gives two
    // S in a row.
    QString text(kSeparator);
    for (const QString &item : items)
        text += item + kSeparator;
    return text;
}

bool is(const QString &text, const char *word)
{
    return text.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<RuleShape> ruleShape(const QString &mode)
{
    // An empty mode is taken as "ONLYIFEMPTY", as in updateToWrite; the review-like modes all read
    // the record with no key field and no update data, while the write modes carry the update
    // list.
    const QString m = mode.trimmed().isEmpty() ? QStringLiteral("ONLYIFEMPTY") : mode.trimmed().toUpper();
    for (const char *review :
         {"REVIEW", "ONLYIFEMPTY", "IFNOTFOUND", "INSERTROW", "APPENDROW", "REVIEWONLY"}) {
        if (m == QLatin1StringView(review))
            return RuleShape{QStringLiteral("REVIEW"), QString(), false};
    }
    if (m == QLatin1StringView("FORCE"))
        return RuleShape{QStringLiteral("UPDATE"), QStringLiteral("APPR"), true};
    if (m == QLatin1StringView("ADD"))
        return RuleShape{QStringLiteral("ADD"), QStringLiteral("APPR"), true};
    if (m == QLatin1StringView("DELETE"))
        return RuleShape{QStringLiteral("DELETE"), QStringLiteral("APPR"), true};
    if (m == QLatin1StringView("GETFULL"))
        return RuleShape{QStringLiteral("UPDATE"), QStringLiteral("ENTR"), true};
    if (m == QLatin1StringView("UPDATEHTML"))
        return RuleShape{QStringLiteral("REVIEW"), QStringLiteral("APPR"), false};
    if (m == QLatin1StringView("REVIEWHTML"))
        return RuleShape{QStringLiteral("UPDATE"), QString(), false};
    return std::nullopt;
}

QString ruleRequest(const RuleShape &shape, const QString &fileType, const QString &key,
                    const QString &updateData)
{
    QString command = QStringLiteral("RULE;") + shape.action + u';' + fileType + u';' + key;
    // The update data follows the key with no separator of its own, so it has to start with S, as
    // the lists built by updateToWrite do.
    if (shape.carriesUpdate)
        command += updateData;
    return joined({QStringLiteral("f990"), QStringLiteral("GMET"), QStringLiteral("f991"), QString(),
                   QStringLiteral("f992"), QStringLiteral("@INPUT"), QStringLiteral("f993"), shape.keyField,
                   QStringLiteral("@GMETPRM1"), command});
}

std::optional<QString> openInEditorRequest(const QString &fileType, const QString &key)
{
    QString object;
    // The file type is matched without case; only ACTIVITY and METHOD have an editor object, and
    // the key goes in unchanged after @INS-NAME.
    if (is(fileType, "ACTIVITY"))
        object = QStringLiteral("RULE-OBJ-ACTIVITY|@YMET-METHOD|");
    else if (is(fileType, "METHOD"))
        object = QStringLiteral("RULE-METHOD|@YMET-METHOD|");
    else
        return std::nullopt;
    return QStringLiteral("|f990|YMET|f991||f992||f993||f994||f995||@YMET-OBJECT|") + object +
           QStringLiteral("OPEN-SHOW|@INS-NAME|") + key + QStringLiteral("|@CIRCUMSTANCE|@DEFAULT|");
}

QString clipPageRequest(const QString &method, const QString &pageKey)
{
    // The method and page key are the only variable items; the items after @CLPB-RESP-ERROR are
    // empty, and one more S is added after the S that joined closes with.
    return joined({QStringLiteral("f990"),
                   QStringLiteral("YMET"),
                   QStringLiteral("f991"),
                   QString(),
                   QStringLiteral("f992"),
                   QString(),
                   QStringLiteral("f993"),
                   QString(),
                   QStringLiteral("f994"),
                   QString(),
                   QStringLiteral("f995"),
                   QString(),
                   QStringLiteral("@YMET-OBJECT"),
                   QStringLiteral("CLIENT-TOOL"),
                   QStringLiteral("@YMET-METHOD"),
                   method,
                   QStringLiteral("@CLPB-PGKEY"),
                   pageKey,
                   QStringLiteral("@CLPB-DIR"),
                   QStringLiteral("%TEMPDIR%"),
                   QStringLiteral("@CLPB-MODE"),
                   QStringLiteral("TAGDATA"),
                   QStringLiteral("@CLPB-RESP-SUCCESS"),
                   QString(),
                   QStringLiteral("@CLPB-RESP-ERROR"),
                   QString(),
                   QString()}) +
           kSeparator;
}

QString clipSaveRequest(const QString &pageKey, const QString &updateList)
{
    // d, the update list's first character, serves as its separator and is reused for the fixed
    // fields: list "|A|1" and key "P1" give "CLIP:|@YIS-OVERWRITE|Y|@YIS-PAGEKEY|P1|A|1". An empty
    // list leaves d empty and the fields run together.
    const QString d = updateList.left(1);
    return QStringLiteral("CLIP:") + d + QStringLiteral("@YIS-OVERWRITE") + d + u'Y' + d +
           QStringLiteral("@YIS-PAGEKEY") + d + pageKey + updateList;
}

QString outlineEditorRequest(const QString &fileType, const QString &menuKey, const QString &editKey)
{
    // Type and menu key are upper-cased; the edit key keeps its case.
    return QStringLiteral("OFFSTACK:ZOAE|E|") + fileType.toUpper() + u'|' + menuKey.toUpper() +
           QStringLiteral("|<ACE>/") + editKey + u'|';
}

Pairs updatePairs(const QString &updateList)
{
    const QStringList items = SplitList(updateList);
    Pairs pairs;
    // SplitList decides how the list splits; pairing here is by position only, so one missing
    // value shifts every later pair.
    for (qsizetype i = 0; i < items.size(); i += 2)
        pairs.append({items.at(i), items.value(i + 1)});
    return pairs;
}

QString cacheLabel(const QString &fileType, const QString &key)
{
    QString k = key;
    // Only one trailing "/" goes, and only for GDOORULE compared without case; blanks then go from
    // the whole label, type included: ("GDOORULE", "A B/") gives "GDOORULE|AB".
    if (is(fileType, "GDOORULE") && k.endsWith(u'/'))
        k.chop(1);
    QString label = fileType + u'|' + k;
    label.remove(u' ');
    return label;
}

} // namespace qc::UpdateRequests
