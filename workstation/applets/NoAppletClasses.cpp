#include "AppletClasses.h"
#include "AppletsLog.h"

namespace {

// The component library of this build creates no objects by ProgID: every
// applet is one that is not registered.
class NoClasses : public AppletClasses
{
public:
    qc::Component create(const QString &progId, qc::CallResult *failure) override
    {
        qCWarning(lcApplets).noquote() << "no component registry in this build to create" << progId;
        if (failure)
            *failure = qc::CallResult::failure(qc::kCannotCreate, QStringLiteral("Class not registered"));
        return {};
    }
};

} // namespace

std::unique_ptr<AppletClasses> AppletClasses::registered(const QString &)
{
    return std::make_unique<NoClasses>();
}
