#pragma once

#include "lists/KeyedCollection.h"

#include <QString>

// A page shown in a frame of the screen window or in a floating window.
struct clsPageInfo
{
    QString theName;
    QString thePageType; // "FRAMESET" or "WINDOW"
    QString theFile;
    QString theLayout;
};

// What the screen layer keeps per session so that a screen can be replayed.
struct ScreenSessionState
{
    QString lasturl;
    QString LastMenu;
    QString LastGui;
    QString LastFixedCuecard;
    QString currentState = QStringLiteral("READY");
    QString currentFrameset;
    QString lastFramesUrl;
    QString treefile;
    bool OutofSynch = false;
    bool mobile = false;
    qc::KeyedCollection<clsPageInfo> thePages;
};
