#pragma once

#include <QString>
#include <QVariant>

namespace qc {

// Automation error numbers, as callers of late-bound objects test them.
enum ComponentError : int
{
    kNoError = 0,
    kPermissionDenied = 70, // the caller may not use the object
    kCannotCreate = 429,    // the ProgID is not registered, or its server cannot start
    kNoSuchMember = 438,    // the object has no member or property of that name
    kMemberFailed = 440,    // the member ran and raised an error
    kBadArguments = 450,    // wrong number of arguments, or one that does not convert
    kServerGone = 462,      // the object's process ended or no longer answers
};

// The outcome of one late-bound call: the member's result, or an error number
// with a text for the operator or the log.
struct CallResult
{
    QVariant value;
    int error = kNoError;
    QString errorString;

    bool ok() const { return error == kNoError; }
    static CallResult success(QVariant value = {}) { return {std::move(value), kNoError, {}}; }
    static CallResult failure(int error, QString text) { return {{}, error, std::move(text)}; }
};

} // namespace qc
