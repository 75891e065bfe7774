#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QObject;
class QWidget;

// What a control embedded in a host page may ask of that page.
class EmbeddedControlHost
{
public:
    virtual ~EmbeddedControlHost() = default;
    // Raises the event on the control's element in the page.
    virtual void raiseEvent(const QString &event, const QVariantList &arguments) = 0;
    // Sets the page's form fields named (or with the id) of each key.
    virtual void fillFields(const QList<QPair<QString, QString>> &values) = 0;
    // Clicks the element of that name in the first form of the control's page.
    virtual void clickElement(const QString &name) = 0;
    // The value of a form field of the control's page as last reported; "" when none.
    virtual QString fieldText(const QString &name) const = 0;
    // The name of the session whose screen shows the page.
    virtual QString sessionName() const = 0;
};

// Makes the controls host pages embed. The screen layer knows no control
// class; the program gives it one factory.
class EmbeddedControlFactory
{
public:
    virtual ~EmbeddedControlFactory() = default;
    // A widget for the class (lower case, as the page's type names it) with the
    // page's parameters, or nullptr for a class this factory does not make.
    // host outlives the widget.
    virtual QWidget *create(const QString &className, const QVariantMap &parameters,
                            EmbeddedControlHost &host, QWidget *parent) = 0;
    // The update control a page window offers its own pages' scripts, or
    // nullptr; ownPage tells whether the page shown may use it.
    virtual QObject *createPageUpdateControl(std::function<bool()> ownPage, QObject *parent)
    {
        Q_UNUSED(ownPage);
        Q_UNUSED(parent);
        return nullptr;
    }
    // The page bridge a window offers its pages ("Tolbri"); ownPage tells
    // whether the page shown is one of the program's own. nullptr: none.
    virtual QObject *createPageBridge(std::function<bool()> ownPage, QObject *parent)
    {
        Q_UNUSED(ownPage);
        Q_UNUSED(parent);
        return nullptr;
    }
};
