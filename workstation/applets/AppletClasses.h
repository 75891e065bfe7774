#pragma once

#include "components/CallResult.h"
#include "components/Component.h"

#include <QString>
#include <memory>

// Where applets come from: the classes registered for the program, by ProgID.
class AppletClasses
{
public:
    virtual ~AppletClasses() = default;
    // A new applet owned by the handle; null with the reason in failure
    // (qc::kCannotCreate when the ProgID is not registered).
    virtual qc::Component create(const QString &progId, qc::CallResult *failure) = 0;

    // The program's registry: the user's and the program directory's
    // components.ini; plugins only from the program directory.
    static std::unique_ptr<AppletClasses> registered(const QString &programDir);
};
