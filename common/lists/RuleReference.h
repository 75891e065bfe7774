#pragma once

#include <QString>

// "QUOR:" references on tree nodes and dragged text, read into a type
// ("QUOR", "ITEM", "EMAIL", "RULE", "GOPERPRO", "POINT", or the class of a
// "QUOR:SELF" reference) and a key; and the tree picture of a rule type.
//
//   reference := "QUOR:" list          list: SplitList rules, items trimmed
//   "QUOR:" "SELF" | type | key        a class of its own
//   "QUOR:" MCHA|IUPD|IDIS | key       an item;   EDIS|EUPD | key   an e-mail
//   "QUOR:" RULE|GFLM | x | GOPERPRO|GPOINT [| key]   an operator or a point
//   "QUOR:" RULE|GFLM | x | ruletype                   a rule
struct RuleReference
{
    QString type;
    QString key;

    // Reads text into type and key; parts the text does not give stay as they were.
    void read(const QString &text);
    static RuleReference ReadReference(const QString &text);

    static QString RuleTypeImage(const QString &ruleType);
};
