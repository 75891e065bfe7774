/*
 * Parses a rule reference text into a type and a key, and maps a rule type to the name of the
 * picture shown for it. ReadReference builds a default RuleReference and fills it through read,
 * which upper-cases the text, splits it as a self-delimited list and chooses type and key from the
 * first item. RuleTypeImage looks the type up in a table that is built once on first use, with a
 * fallback for three system types and RULE for everything else.
 */
#include "lists/RuleReference.h"

#include "lists/ListRoutines.h"

#include <QHash>
#include <QStringList>

namespace {

QStringList trimmedList(const QString &text)
{
    // Items are trimmed and upper-cased so that the comparisons in read ignore surrounding blanks
    // and case.
    QStringList items = qc::SplitList(text);
    for (QString &item : items)
        item = item.trimmed().toUpper();
    return items;
}

} // namespace

RuleReference RuleReference::ReadReference(const QString &text)
{
    RuleReference r;
    r.read(text);
    return r;
}

void RuleReference::read(const QString &text)
{
    const QString upper = text.toUpper();
    // The first five characters are dropped before the list is split; a text whose remainder is
    // "^RULE^A^GMENU" gives the items RULE, A and GMENU and ends as type RULE with key GMENU.
    const QStringList items = trimmedList(upper.mid(5));
    // Here, and on the other early returns, type and key keep whatever values they already had;
    // ReadReference always starts from a fresh object.
    if (items.isEmpty())
        return;
    const QString &first = items.at(0);
    if (first == QLatin1String("SELF")) {
        const qsizetype at = upper.indexOf(QLatin1String("QUOR:SELF"));
        if (at < 0)
            return;
        // The nine characters "QUOR:SELF" are cut from the whole text and the rest is split again;
        // its first item becomes the type and its second the key, each "" when absent.
        QString rest = upper;
        rest.remove(at, 9);
        const QStringList self = trimmedList(rest);
        type = self.value(0);
        key = self.value(1);
        return;
    }
    if (items.size() == 1) {
        type = QStringLiteral("QUOR");
        key.clear();
        return;
    }
    if (first == QLatin1String("MCHA") || first == QLatin1String("IUPD") || first == QLatin1String("IDIS")) {
        type = QStringLiteral("ITEM");
        key = items.at(1);
        return;
    }
    if (first == QLatin1String("EDIS") || first == QLatin1String("EUPD")) {
        type = QStringLiteral("EMAIL");
        key = items.at(1);
        return;
    }
    if (first != QLatin1String("RULE") && first != QLatin1String("GFLM")) {
        type = QStringLiteral("QUOR");
        key.clear();
        return;
    }
    // RULE or GFLM needs a third item; with fewer items the reference stays as it was.
    if (items.size() < 3)
        return;
    const QString &third = items.at(2);
    if (third == QLatin1String("GOPERPRO") || third == QLatin1String("GPOINT")) {
        type = third == QLatin1String("GOPERPRO") ? QStringLiteral("GOPERPRO") : QStringLiteral("POINT");
        // The key is set only when there are exactly four items; otherwise it keeps its earlier
        // value.
        if (items.size() == 4)
            key = items.at(3);
        return;
    }
    type = QStringLiteral("RULE");
    key = third;
}

QString RuleReference::RuleTypeImage(const QString &ruleType)
{
    // Picture, then its rule types; the first row that names a type wins.
    static const char *const table[][2] = {
        {"GDOORULE", "GDOORULE"},
        {"GMENU", "GMENU"},
        {"GRUDD", "GRUDD"},
        {"WORKFLOW", "ECORRULE GACEDATA GAUTHOR GCALENDR GCLASS GCLIPMAP GPAGESAV GRFIELDS GRSELECT GRSPECIF "
                     "ZTDDEFDB ZTDINSTB GMENULBL IDOO MDIVISON"},
        {"ITEM", "COMTYP*S COMTYP*U ERRSRC*S ERRSRC*U ERRTYP*S ERRTYP*U GEDIT1*S GEDIT2*S GEDIT3*S GEDIT4*S "
                 "GEDIT5*S GEDIT6*S GEDIT7*S GEDIT8*S GEDIT9*S GEDIT1*U GEDIT2*U GEDIT3*U GEDIT4*U GEDIT5*U "
                 "GEDIT6*U GEDIT7*U GEDIT8*U GEDIT9*U IATTNAME IDUPSCOR IQCQUEUE IEDITRUL INSTDT*S INVSTA*S "
                 "INVTYP*S IOCQUEUE IREFEDIT IVPTEDRL OFF*S RESSTA*S ROLTYP*S TXNTYP*S XRFTYP*S XRFEDI*S "
                 "CUSTSERV ERUNIT*S INSTDT*U TXNTYP*U"},
        {"MAIL", "CDD CEDIT CFILTER CMAPOUT COMDEF CORR CPARA CPURPOSE EMAILGRP EMSGRULE EMSGTYPE GINETACT "
                 "GINETCFG GINETRCV MSGLIST MSGRT*S QCORR CADDRESS CORVQSPC CORPOINT CSALUTE CTYP*S"},
        {"OPERATOR", "DEPART GOPERAT GOPERPRO GOPRMODL GSECGRP GSECUR GOPERLOC"},
        {"PARTY", "ACCTTYP ADDRTYP COUNTRY GPARTY GPTYRUL PTYTYP*S PTYXRF*S MODCHECK CURRENCY"},
        {"REPORT", "GRFORMAT GRMATRIX GRSCHED GRSORAGG STIKEDT STIKRL YRWFILES YRWGDAT GRSCREEN"},
        {"SYSTEMS",
         "CORPRNTR GAGENT GASYCTRL GCODEPAG GCOMPKEY GCONST GHISTDAT GICONTXT GIMAPSIT GIMAPSYS "
         "GISYSTEM GJOBPARM GJOBRUN GPRCSQ GPRINTER GSAMPLE GSUBLIST GSUBVAL GTIMETBL GVIDEO GCACHE "
         "GCACHEH GCACHEX GDOSCHED GFSCHED GIPHYSIT GIPHYSYS GMSGRTE GTUNEFL ZPRSPOOL"},
        {"QUORCALL", "GCTINUMP GCTISTDF GCTIACD GCTISAV"},
        {"MNGMNT", "GPROJECT ERACCT GFMAUDIT GPROJDAT"},
        {"CONNECT", "GAPICFG GAPICONV GMSGCFG GMSGCONV GEXTCALL GEXTCFG GRDBCFG GRDBRQST GSRVCFG GSRVCONV "
                    "GSRVSCRN GINBCONN GINBTYPE GMAP GSRVSIM GMSGDBUG GMSGLOG GSRVDBUG GSRVLOG"},
        {"QUEUE", "IASSIGNB IERXFER IPRIGEN IPRIRUL QITM QOPER QROLE WRKSEC*S WRKSIN*S"},
        {"SEARCH", "TAGS TDB TIMAP TOMAP TQRULES TQUERY TREVRULE"},
        {"ACCTNG", "ACUTGRP ADJSTP ADJTYP ADOCREG APAYTYP AQUEPTH AQUERULE ATUNIT GRATES PAYTYP*S SQQUE*S "
                   "SQROL*S SQSUBQ*S DFTSEQ DFTSTP FOFFSEQ FOFFSTP LCMPSEQ LCMPSTP LCSTA*S LCSTA*U LPRIRUL "
                   "LRSKSEQ LRSKSTP"},
        {"POINT04", "GPOINT"},
        {"INTFACE", "EPFNDRUL OLAPSPEC"},
    };
    // Built once on first use; a type listed in several rows keeps the picture of the first row.
    // Types such as "COMTYP*S" are keys exactly as written, "*" included, and are matched exactly.
    static const QHash<QString, QString> pictures = [] {
        QHash<QString, QString> map;
        for (const auto &row : table) {
            const QStringList types = QString::fromLatin1(row[1]).split(u' ', Qt::SkipEmptyParts);
            for (const QString &t : types) {
                if (!map.contains(t))
                    map.insert(t, QString::fromLatin1(row[0]));
            }
        }
        return map;
    }();
    const QString type = ruleType.toUpper();
    if (const auto it = pictures.constFind(type); it != pictures.constEnd())
        return *it;
    // These three types have no table row and get QUORSYS; every other unknown type gets RULE.
    if (type == QLatin1String("YASFILE") || type == QLatin1String("YASINF") ||
        type == QLatin1String("YPDJCL"))
        return QStringLiteral("QUORSYS");
    return QStringLiteral("RULE");
}
