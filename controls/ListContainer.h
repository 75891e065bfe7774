#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace qc {

// What the report list asks of the window or page it sits in. The list holds
// a plain pointer: the container outlives the list, or clears it with
// quorlist::setContainer(nullptr) first. Without a container the list still
// works: names expand to "", fields are not filled, nothing is clicked.
//
// None of these may block: the list calls them from its timer and from input
// events.
class ListContainer
{
public:
    virtual ~ListContainer() = default;

    // The text (value) of the control of that name on the container's form;
    // "" when there is none. Used for "[name]" in the report's command values.
    virtual QString controlText(const QString &name) = 0;

    // Sets the value of each form element whose name or id equals a UDD of the
    // pairs (BindControls). The container looks at no more than the first 300
    // elements of its form. Values are plain text: they are set as values,
    // never as markup.
    virtual void fillFields(const QList<QPair<QString, QString>> &uddValues) = 0;

    // Clicks the element of that name: in a page, in its first form; in a
    // window, among its own controls. No more than the first 300 elements are
    // looked at (DefaultAction).
    virtual void clickElement(const QString &name) = 0;
};

} // namespace qc
