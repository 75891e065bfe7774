/*
 * Creates applets by ProgID through a component set built for the program directory, which each
 * returned object owns for its whole lifetime.
 */
#include "AppletClasses.h"

#include "components/Components.h"

namespace {

class RegisteredClasses : public AppletClasses
{
public:
    explicit RegisteredClasses(const QString &programDir) : m_components(programDir) {}
    qc::Component create(const QString &progId, qc::CallResult *failure) override
    {
        return m_components.create(progId, failure);
    }

private:
    qc::Components m_components;
};

} // namespace

std::unique_ptr<AppletClasses> AppletClasses::registered(const QString &programDir)
{
    return std::make_unique<RegisteredClasses>(programDir);
}
