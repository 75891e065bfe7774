#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class EmbeddedControlFactory;
class QWebEngineView;
class QWidget;

// Where the page says an embedded control stands: its box and the part of the
// viewport its frame shows, in the top document's CSS pixels.
struct EmbedPlacement
{
    QString id;
    QRect box;
    QRect clip;
    bool shown = false;

    // Parses the page script's layout report; malformed entries are skipped.
    static std::vector<EmbedPlacement> parse(const QString &json);
    // The widget's geometry in the view at that zoom, and the part of it that
    // may be seen (empty when none).
    QRect geometry(qreal zoom) const;
    QRect visiblePart(qreal zoom) const;
};

// The controls a host page embeds: made by the factory as the page reports
// them, laid over the view where the page puts their elements, and removed
// when the page goes. Their events and field fills go back into the page.
class EmbeddedObjects : public QObject
{
    Q_OBJECT
public:
    // factory may be null (nothing is made); view outlives this.
    EmbeddedObjects(QWebEngineView &view, EmbeddedControlFactory *factory, QObject *parent = nullptr);
    ~EmbeddedObjects() override;

    void setFactory(EmbeddedControlFactory *factory) { m_factory = factory; }
    // Names the session whose screen shows the pages.
    void setSessionName(std::function<QString()> name) { m_sessionName = std::move(name); }

    // The page found an object (paramsJson and fieldsJson are JSON objects).
    void add(const QString &id, const QString &className, const QString &paramsJson,
             const QString &fieldsJson);
    // A document's form fields changed (framePath as in the ids).
    void updateFields(const QString &framePath, const QString &fieldsJson);
    void layout(const QString &json);
    // The page is going: every control goes with it.
    void clear();

    QWidget *widget(const QString &id) const;
    qsizetype count() const { return qsizetype(m_entries.size()); }

private:
    class Entry;
    void runScript(const QString &script);

    QWebEngineView &m_view;
    EmbeddedControlFactory *m_factory;
    std::function<QString()> m_sessionName;
    std::vector<std::unique_ptr<Entry>> m_entries;
};
