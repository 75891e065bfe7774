/*
 * Keeps one widget per control a page embeds, laid over the web view to follow the injected
 * script's reports. add makes the widget through the factory, and updateFields refreshes the field
 * snapshots per frame. layout places, clips, shows or hides the widgets and drops those whose
 * objects left the page. Each entry is also its control's host, turning requests into script calls
 * on the view's current page.
 */
#include "EmbeddedObjects.h"

#include "EmbedScript.h"
#include "EmbeddedControlFactory.h"
#include "ScreenLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

namespace {

// Invalid JSON, or a top level that is not an object, gives an empty object, so a bad report
// yields no parameters or fields.
QJsonObject object(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Strips the counter: "a/b#2" gives "a/b", and "#1" gives the empty top path.
QString framePathOf(const QString &id)
{
    return id.left(id.lastIndexOf(u'#'));
}

// Missing keys read as 0. A negative size, a size over a million or a coordinate beyond ten
// million gives an empty rectangle. Otherwise x 10.4, y 20.6, w 100, h 50 becomes (10, 21, 100,
// 50).
QRect rectOf(const QJsonObject &o, const char *x, const char *y, const char *w, const char *h)
{
    auto number = [&](const char *key) { return o.value(QLatin1String(key)).toDouble(); };
    const double width = number(w), height = number(h);
    if (width < 0 || height < 0 || width > 1e6 || height > 1e6 || std::abs(number(x)) > 1e7 ||
        std::abs(number(y)) > 1e7)
        return {};
    return QRect(qRound(number(x)), qRound(number(y)), qRound(width), qRound(height));
}

// Each component is rounded on its own, so (10, 21, 100, 50) at zoom 1.25 becomes (13, 26, 125,
// 63).
QRect scaled(const QRect &r, qreal zoom)
{
    return QRect(qRound(r.x() * zoom), qRound(r.y() * zoom), qRound(r.width() * zoom),
                 qRound(r.height() * zoom));
}

} // namespace

std::vector<EmbedPlacement> EmbedPlacement::parse(const QString &json)
{
    std::vector<EmbedPlacement> out;
    const QJsonArray list = QJsonDocument::fromJson(json.toUtf8()).array();
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        EmbedPlacement p;
        p.id = o.value(QLatin1String("id")).toString();
        if (p.id.isEmpty())
            continue;
        p.box = rectOf(o, "x", "y", "w", "h");
        p.clip = rectOf(o, "cx", "cy", "cw", "ch");
        // A rejected or zero-sized box hides the entry even when the page says shown.
        p.shown = o.value(QLatin1String("shown")).toBool() && !p.box.isEmpty();
        out.push_back(p);
    }
    return out;
}

QRect EmbedPlacement::geometry(qreal zoom) const
{
    return scaled(box, zoom);
}

QRect EmbedPlacement::visiblePart(qreal zoom) const
{
    if (!shown)
        return {};
    // The clip is applied in CSS pixels before scaling, so a control in a frame is cut at the
    // frame's edge.
    return scaled(box.intersected(clip), zoom);
}

class EmbeddedObjects::Entry : public EmbeddedControlHost
{
public:
    Entry(EmbeddedObjects &owner, QString id) : m_owner(owner), m_id(std::move(id)) {}
    // The QPointer is null if the widget was already destroyed, and the delete then does nothing.
    ~Entry() override { delete m_widget.data(); }

    void raiseEvent(const QString &event, const QVariantList &arguments) override
    {
        const QString args = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromVariantList(arguments)).toJson(QJsonDocument::Compact));
        m_owner.runScript(EmbedScript::raiseEventCall(m_id, event, args));
    }
    void fillFields(const QList<QPair<QString, QString>> &values) override
    {
        QJsonObject o;
        // Blank names are skipped, and the first value of a repeated name wins.
        for (const auto &[name, value] : values) {
            if (!name.trimmed().isEmpty() && !o.contains(name))
                o.insert(name, value);
        }
        m_owner.runScript(EmbedScript::fillFieldsCall(
            m_id, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))));
    }
    void clickElement(const QString &name) override
    {
        m_owner.runScript(EmbedScript::clickElementCall(m_id, name));
    }
    QString sessionName() const override
    {
        return m_owner.m_sessionName ? m_owner.m_sessionName() : QString();
    }
    QString fieldText(const QString &name) const override
    {
        // The map is scanned so that the name matches without case; among keys differing only in
        // case, the first in sorted order wins.
        for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value().toString();
        }
        return {};
    }

    EmbeddedObjects &m_owner;
    QString m_id;
    QPointer<QWidget> m_widget;
    QVariantMap m_fields;
    // Set by the first layout report naming the object, so a control added after the last report
    // is not removed before its own first report.
    bool m_placed = false;
};

EmbeddedObjects::EmbeddedObjects(QWebEngineView &view, EmbeddedControlFactory *factory, QObject *parent)
    : QObject(parent), m_view(view), m_factory(factory)
{
}

EmbeddedObjects::~EmbeddedObjects() = default;

void EmbeddedObjects::runScript(const QString &script)
{
    if (QWebEnginePage *page = m_view.page())
        page->runJavaScript(script);
}

void EmbeddedObjects::add(const QString &id, const QString &className, const QString &paramsJson,
                          const QString &fieldsJson)
{
    if (!m_factory || id.isEmpty() || widget(id))
        return;
    // The entry exists before the widget because the factory takes it as host; if no widget is
    // made, it is destroyed on return.
    auto entry = std::make_unique<Entry>(*this, id);
    entry->m_fields = object(fieldsJson).toVariantMap();
    QWidget *w = m_factory->create(className.toLower(), object(paramsJson).toVariantMap(), *entry, &m_view);
    if (!w) {
        qCWarning(lcScreen) << "a page embeds a control of unknown class" << className;
        return;
    }
    // Hidden until a layout report places it.
    w->hide();
    entry->m_widget = w;
    m_entries.push_back(std::move(entry));
}

void EmbeddedObjects::updateFields(const QString &framePath, const QString &fieldsJson)
{
    const QVariantMap fields = object(fieldsJson).toVariantMap();
    for (const auto &e : m_entries) {
        // "a" matches "a#1" and "a#2" but not "a/b#1".
        if (framePathOf(e->m_id) == framePath)
            e->m_fields = fields;
    }
}

void EmbeddedObjects::layout(const QString &json)
{
    const std::vector<EmbedPlacement> placements = EmbedPlacement::parse(json);
    const qreal zoom = m_view.zoomFactor();
    // An object no longer in the page (its frame moved on) takes its control along.
    std::erase_if(m_entries, [&](const std::unique_ptr<Entry> &e) {
        return e->m_placed && std::none_of(placements.begin(), placements.end(),
                                           [&](const EmbedPlacement &p) { return p.id == e->m_id; });
    });
    for (const EmbedPlacement &p : placements) {
        for (const auto &e : m_entries) {
            if (e->m_id != p.id || !e->m_widget)
                continue;
            e->m_placed = true;
            const QRect visible = p.visiblePart(zoom);
            // A control that is not shown or is clipped away entirely is hidden but kept.
            if (visible.isEmpty()) {
                e->m_widget->hide();
                continue;
            }
            const QRect geometry = p.geometry(zoom);
            e->m_widget->setGeometry(geometry);
            // The frame's edge cuts the control where it cuts the element.
            e->m_widget->setMask(visible.translated(-geometry.topLeft()));
            e->m_widget->show();
            // Keeps the control above the view's other child widgets.
            e->m_widget->raise();
        }
    }
}

void EmbeddedObjects::clear()
{
    // Destroying each entry deletes its widget.
    m_entries.clear();
}

QWidget *EmbeddedObjects::widget(const QString &id) const
{
    for (const auto &e : m_entries) {
        if (e->m_id == id)
            return e->m_widget;
    }
    return nullptr;
}
