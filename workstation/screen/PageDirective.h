#pragma once

#include <QString>

// The page directive that comes with a host screen: the text from the first
// field separator of the screen output's data on.
//
// Grammar (a separator-led list, split with SplitList, items trimmed):
//   directive = sep page sep frameset sep framesetHtml sep close sep layout
//   page      = "" (the SESSION page) | frame name | frame "/" section | floating name | "*ALL"
//   frameset  = "" | "FRAMESET:" name [ ":" option ]     option "CLEAR" drops other frame pages
//   close     = "" | "$CLOSE"
//   layout    = "" | a floating window's layout (makes the page floating)
// A directive shorter than 6 characters means a plain screen.
struct PageDirective
{
    bool plain = true;
    QString pageName;
    QString framesetName; // "" when the directive lays out no frameset
    QString framesetOption;
    QString framesetHtml;
    bool close = false;
    QString layout;

    static PageDirective parse(const QString &directive);
    bool closesAllFloating() const;
};

// The frameset document to write: the outer frameset element upper-cased and,
// in it, every SRC value replaced by "about:blank" (frames are filled one by one
// later). The rest of the document stays as it was.
QString PrepareFramesetHtml(const QString &framesetHtml);
