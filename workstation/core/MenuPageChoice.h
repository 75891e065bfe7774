#pragma once

#include <QList>
#include <QString>

// A page of the shown screen that the operator may pick for menu editing.
struct MenuPage
{
    QString name; // the frame or window it is shown in
    QString file; // the screen file
};

// The operator's answer in the page selection window.
struct MenuPageChoice
{
    enum class Kind
    {
        Cancelled,
        Edit,
        Review
    };
    Kind kind = Kind::Cancelled;
    qsizetype page = -1; // index into the pages offered
};
