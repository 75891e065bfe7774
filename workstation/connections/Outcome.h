#pragma once

#include <QString>

namespace qcws {

enum class MessageIcon
{
    None,
    Information,
    Warning,
    Error,
};

// What an operation on the connection file came to, and the message, if any,
// that the dialog shows for it. Operations never show anything themselves.
struct Outcome
{
    enum class Status
    {
        Done,      // the file was changed
        Unchanged, // nothing to do (an empty answer, the same name)
        Refused,   // a check failed: show the message, keep the old value
        Failed,    // the file could not be written (read-only, locked); the old file stays whole
    };

    Status status = Status::Unchanged;
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;

    bool done() const { return status == Status::Done; }
    bool hasMessage() const { return !text.isEmpty(); }

    static Outcome ok() { return {Status::Done, {}, {}, MessageIcon::None}; }
    static Outcome nothing() { return {Status::Unchanged, {}, {}, MessageIcon::None}; }
    static Outcome failed() { return {Status::Failed, {}, {}, MessageIcon::None}; }
    static Outcome refused(const QString &text, const QString &title = QStringLiteral("Error"),
                           MessageIcon icon = MessageIcon::Warning)
    {
        return {Status::Refused, text, title, icon};
    }
};

} // namespace qcws
