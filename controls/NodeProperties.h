#pragma once

#include "TreeRules.h"

#include <QString>
#include <QStringList>

#include <functional>

// The node properties dialog without its window: which class entries a node
// offers, how its action shows in the action and key boxes, what choosing
// another entry does, and what OK builds and checks. Works on a copy of the
// node's ten properties.
namespace qc {

struct ClassEntry
{
    QString name; // "Folder", "Include File", ...
    QString cls;  // "" for "New Class Type": the typed class
    QString instruction;
    QString icon;
    QString help;
    bool keyBox = false;       // a second box for the key
    bool actionLocked = false; // the action box only shows the entry's default
    QString defaultAction;
};
const QList<ClassEntry> &ClassEntries();
const ClassEntry *FindClassEntry(const QString &name);

class NodePropertiesForm
{
public:
    // treeFile: the tree's own file; baseDir: where relative include paths lie.
    NodePropertiesForm(const NodeProps &node, QString treeFile, QString baseDir);

    const QStringList &entries() const { return m_entries; }
    const ClassEntry *entry() const { return FindClassEntry(m_entry); }
    QString entryName() const { return m_entry; }
    bool readOnly() const { return m_readOnly; }
    bool sortedShown() const { return m_sortedShown; }
    bool sorted() const { return HasWord(m_props[NodeProp::Option], QLatin1String("SORTED")); }
    bool typedClass() const { return m_typed; }
    // For the folder kinds the action box is off, for the others the Expand box.
    bool folderKind() const;
    bool keyShown() const;
    bool actionLocked() const;
    QString help() const;

    const NodeProps &props() const { return m_props; }
    QString action() const { return m_action; }
    QString key() const { return m_key; }
    bool changed() const { return m_changed; }

    // The operator's changes.
    void chooseEntry(const QString &name);
    void setValue(NodeProp p, const QString &value);
    void setAction(const QString &action);
    void setKey(const QString &key);
    void setSorted(bool on);
    // The icon stepped to with the spin button: OK then keeps it.
    void chooseIcon(const QString &key);
    bool iconChosen() const { return m_iconChosen; }
    // The action box lost the focus: rule records and help commands pick their picture.
    void actionLeft(const std::function<QString(const QString &ruleType)> &ruleImage);

    struct Verdict
    {
        bool accepted = false;
        QString error;             // a warning titled "Error"; the dialog stays open
        bool askOverwrite = false; // "That file already exists. Overwrite?"
    };
    // OK: the action rebuilt from the boxes and an include file checked.
    // overwrite: the operator's answer to the question, once asked.
    Verdict accept(bool overwrite);

private:
    void splitAction();

    NodeProps m_props;
    QString m_treeFile;
    QString m_baseDir;
    QStringList m_entries;
    QString m_entry;
    QString m_action;
    QString m_key;
    QString m_openedClass;
    bool m_readOnly = false;
    bool m_sortedShown = false;
    bool m_typed = false;
    bool m_changed = false;
    bool m_iconChosen = false;
};

} // namespace qc
