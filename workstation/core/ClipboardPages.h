#pragma once

#include <QString>

class Session;

// The clipboard pages of sessions.
class ClipboardPages
{
public:
    virtual ~ClipboardPages() = default;
    // A clipboard page command; its answer.
    virtual QString clipboardCommand(Session &session, const QString &subCommand, const QString &data) = 0;
};
