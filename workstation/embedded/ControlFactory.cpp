/*
 * Builds the controls that host pages embed, plus the helper objects the screen layer asks for,
 * all bound to the component set the components function returns. create maps the class names
 * quorlist and quortree to makeList and makeTree. Those makers restrict file parameters to the
 * program's own folders, name the session, attach a report source, copy page parameters onto
 * matching Qt properties and forward the control's signals to the page as named events. The
 * report, update control, list and tree makers return nullptr while the components function yields
 * none; the explorer and page bridge receive the function itself.
 */
#include "ControlFactory.h"

#include "Tolbri.h"

#include "EmbeddedLog.h"
#include "PageUpdateControl.h"
#include "QuorUpdt.h"

#include "ExplorerTree.h"
#include "controls/GquaReportSource.h"
#include "controls/GquaTreeSource.h"
#include "controls/ListContainer.h"
#include "controls/quorlist.h"
#include "controls/quortree.h"
#include "files/OwnFilePolicy.h"
#include "reporter/Gqua.h"

#include <QMetaProperty>

namespace {

// The list's questions answered by the page it is embedded in.
class PageListContainer : public QObject, public qc::ListContainer
{
public:
    // Holds a reference to the page host, which must outlive the list that parents this container.
    PageListContainer(EmbeddedControlHost &host, QObject *parent) : QObject(parent), m_host(host) {}

    // Each question is passed to the page host unchanged.
    QString controlText(const QString &name) override { return m_host.fieldText(name); }
    void fillFields(const QList<QPair<QString, QString>> &uddValues) override
    {
        m_host.fillFields(uddValues);
    }
    void clickElement(const QString &name) override { m_host.clickElement(name); }

private:
    EmbeddedControlHost &m_host;
};

QVariant converted(const QString &text, QMetaType type)
{
    // Only bool, int and QString properties can be set from page text; any other type gives an
    // invalid QVariant, and applyParameters then skips the property.
    switch (type.id()) {
    case QMetaType::Bool: {
        // Examples: " Yes " and "-1" give true; "on" and "2" give false.
        const QString t = text.trimmed().toLower();
        return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1") ||
               t == QLatin1String("yes");
    }
    case QMetaType::Int: {
        bool ok = false;
        // A non-number such as "12a" gives an invalid value, so the property keeps its setting
        // instead of becoming 0.
        const int n = text.trimmed().toInt(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    case QMetaType::QString:
        return text;
    default:
        return {};
    }
}

// The session a page's control works for: the one the page names, else the
// one whose screen shows the page.
QString pageSession(const QVariantMap &params, const EmbeddedControlHost &host)
{
    // Starts from the host's session; a QuorServerName parameter in any letter case overrides it
    // when its value is not blank. The map is ordered by key, so if several keys differ only in
    // case, the last one in that order wins.
    QString session = host.sessionName();
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (it.key().compare(QLatin1String("QuorServerName"), Qt::CaseInsensitive) == 0 &&
            !it.value().toString().trimmed().isEmpty())
            session = it.value().toString();
    }
    return session;
}

} // namespace

ControlFactory::ControlFactory(std::function<qc::Components *()> components,
                               std::function<QStringList()> fileRoots)
    : m_components(std::move(components)), m_fileRoots(std::move(fileRoots))
{
}

QStringList ControlFactory::applyParameters(QObject &control, const QVariantMap &parameters)
{
    // Collects the exact property names that were written, in the order of the parameters.
    QStringList set;
    const QMetaObject *meta = control.metaObject();
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        // Matching ignores case, so "quorservername" sets a property named QuorServerName. The
        // break ends the search at the first writable match even when conversion or writing fails.
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            if (!p.isWritable() || QString::fromLatin1(p.name()).compare(it.key(), Qt::CaseInsensitive) != 0)
                continue;
            const QVariant value = converted(it.value().toString(), p.metaType());
            if (value.isValid() && p.write(&control, value))
                set << QString::fromLatin1(p.name());
            break;
        }
    }
    return set;
}

std::unique_ptr<Gqua> ControlFactory::makeReport() const
{
    // Components are fetched on each call rather than kept, so the makers start working once they
    // become available.
    qc::Components *components = m_components();
    return components ? std::make_unique<Gqua>(*components) : nullptr;
}

std::unique_ptr<QuorUpdt> ControlFactory::makeUpdateControl() const
{
    qc::Components *components = m_components();
    return components ? std::make_unique<QuorUpdt>(*components) : nullptr;
}

QObject *ControlFactory::createPageUpdateControl(std::function<bool()> ownPage, QObject *parent)
{
    // The page update control makes its QuorUpdt through makeUpdateControl; the captured this
    // requires the factory to outlive it.
    return new PageUpdateControl(
        std::move(ownPage), [this] { return makeUpdateControl(); }, parent);
}

QWidget *ControlFactory::create(const QString &className, const QVariantMap &parameters,
                                EmbeddedControlHost &host, QWidget *parent)
{
    // Class names must match exactly, case included; any other name gives nullptr and the page
    // gets no control.
    if (className == QLatin1String("quorlist"))
        return makeList(parameters, host, parent);
    if (className == QLatin1String("quortree"))
        return makeTree(parameters, host, parent);
    return nullptr;
}

std::unique_ptr<ExplorerTree> ControlFactory::makeExplorer(std::function<ScreenSession *()> session) const
{
    // The explorer receives the components function itself, not its current result.
    return std::make_unique<ExplorerTree>(m_components, std::move(session));
}

QWidget *ControlFactory::makeTree(const QVariantMap &parameters, EmbeddedControlHost &host, QWidget *parent)
{
    qc::Components *components = m_components();
    if (!components)
        return nullptr;
    // Works on a copy, so the caller's map keeps the page's own text.
    QVariantMap params = parameters;
    // A page's tree reads and writes only files of the program's own folders.
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (it.key().compare(QLatin1String("filename"), Qt::CaseInsensitive) != 0)
            continue;
        // A path outside the allowed roots resolves to empty; the parameter is then set to empty,
        // not left as the page wrote it, and the warning names the rejected path.
        const QString file = OwnFilePolicy(m_fileRoots()).resolve(it.value().toString().trimmed());
        if (file.isEmpty())
            qCWarning(lcEmbedded) << "a page's tree may not use" << it.value().toString();
        it.value() = file;
    }
    auto *tree = new quortree(parent);
    const QString session = pageSession(params, host);
    // An empty session name leaves the tree's own setting untouched.
    if (!session.isEmpty())
        tree->setQuorServerName(session);
    tree->setReportSource(std::make_unique<qc::GquaTreeSource>(*components));
    // Applied after the report source is attached; a filename parameter now carries the resolved
    // path or nothing.
    applyParameters(*tree, params);

    // Captures the host by pointer; each event reaches the page under its Latin-1 name, with the
    // signal's arguments in their order.
    auto raise = [h = &host](const char *event, const QVariantList &args = {}) {
        h->raiseEvent(QLatin1String(event), args);
    };
    QObject::connect(tree, &quortree::onNodeChange, tree,
                     [raise](const QVariantMap &p) { raise("onNodeChange", {p}); });
    // For signals that carry one string: each is raised under the name given, with that string as
    // its only argument.
    const auto text = [tree, raise](auto signal, const char *name) {
        QObject::connect(tree, signal, tree, [raise, name](const QString &t) { raise(name, {t}); });
    };
    text(&quortree::onQuorCommand, "onQuorCommand");
    text(&quortree::onFileCommand, "onFileCommand");
    text(&quortree::onHTMLCommand, "onHTMLCommand");
    text(&quortree::onUnknownCommand, "onUnknownCommand");
    text(&quortree::ReportFinished, "ReportFinished");
    text(&quortree::ReportAborted, "ReportAborted");
    QObject::connect(tree, &quortree::onEditHierarchy, tree,
                     [raise](const QString &key, const QString &parent) {
                         raise("onEditHierarchy", {key, parent});
                     });
    QObject::connect(tree, &quortree::onAdd, tree, [raise](const QString &url, const QString &cls) {
        raise("onAdd", {url, cls});
    });
    // A page answers no question: the tree goes on with its own answer.
    QObject::connect(tree, &quortree::onDragDrop, tree, [raise](const QString &s, const QString &t, bool &) {
        raise("onDragDrop", {s, t});
    });
    return tree;
}

QWidget *ControlFactory::makeList(const QVariantMap &parameters, EmbeddedControlHost &host, QWidget *parent)
{
    qc::Components *components = m_components();
    if (!components)
        return nullptr;
    QVariantMap params = parameters;
    // A page's list from a file reads only the program's own folders.
    for (auto it = params.begin(); it != params.end(); ++it) {
        // Only QuorBrowse_Command values beginning with "file:", in any case, are checked; other
        // commands pass through untouched.
        if (it.key().compare(QLatin1String("QuorBrowse_Command"), Qt::CaseInsensitive) != 0)
            continue;
        const QString command = it.value().toString().trimmed();
        if (!command.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            continue;
        // mid(5) drops the five characters of "file:"; for example, "FILE:lists/a.txt" resolves
        // "lists/a.txt".
        const QString file = OwnFilePolicy(m_fileRoots()).resolve(command.mid(5));
        if (file.isEmpty())
            qCWarning(lcEmbedded) << "a page's list may not read" << command.mid(5);
        // An allowed path is written back as "file:" plus the resolved path; a rejected one leaves
        // the command empty.
        it.value() = file.isEmpty() ? QString() : QStringLiteral("file:") + file;
    }

    auto *list = new quorlist(parent);
    // The container is parented to the list, so it is deleted with it, and it answers the list's
    // field questions through the page host.
    list->setContainer(new PageListContainer(host, list));
    // The session is named before the source attaches, so it attaches once.
    const QString session = pageSession(params, host);
    if (!session.isEmpty())
        list->setQuorServerName(session);
    list->setReportSource(std::make_unique<qc::GquaReportSource>(*components));
    // Parameters go on last; a QuorBrowse_Command here is already restricted to the allowed
    // folders.
    applyParameters(*list, params);

    auto raise = [h = &host](const char *event, const QVariantList &args = {}) {
        h->raiseEvent(QLatin1String(event), args);
    };
    // Each list signal is raised to the page under the signal's own name, with its arguments in
    // order.
    QObject::connect(list, &quorlist::DblClick, list, [raise] { raise("DblClick"); });
    QObject::connect(list, &quorlist::DataLoaded, list,
                     [raise](const QString &r) { raise("DataLoaded", {r}); });
    QObject::connect(list, &quorlist::onNodeChange, list,
                     [raise](const QVariantMap &p) { raise("onNodeChange", {p}); });
    QObject::connect(list, &quorlist::doAction, list, [raise](int item, int col, const QString &word) {
        raise("doAction", {item, col, word});
    });
    QObject::connect(list, &quorlist::doGraph, list,
                     [raise](int rows, const QString &legends, const QString &labels, const QString &data) {
                         raise("doGraph", {rows, legends, labels, data});
                     });
    QObject::connect(list, &quorlist::CollectionLoaded, list, [raise] { raise("CollectionLoaded"); });
    QObject::connect(list, &quorlist::SubmitDone, list, [raise] { raise("SubmitDone"); });
    QObject::connect(list, &quorlist::ReportAborted, list,
                     [raise](const QString &r) { raise("ReportAborted", {r}); });
    return list;
}

QObject *ControlFactory::createPageBridge(std::function<bool()> ownPage, QObject *parent)
{
    // ownPage is passed on unchanged, together with the components function, not its current
    // result.
    return new Tolbri(std::move(ownPage), m_components, parent);
}
