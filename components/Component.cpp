#include "Component.h"

#include "MetaCall.h"
#include "ObjectProxy.h"

namespace qc {
namespace {

ObjectProxy *proxyOf(QObject *object)
{
    return qobject_cast<ObjectProxy *>(object);
}

// The last owning handle lets the object go: a proxy tells its server first.
void letGo(QObject *object)
{
    if (ObjectProxy *proxy = proxyOf(object))
        proxy->release();
    delete object;
}

} // namespace

Component Component::fromObject(QObject *object)
{
    Component c;
    c.m_object = object;
    return c;
}

Component Component::adopt(QObject *object)
{
    Component c;
    if (object) {
        c.m_owner = std::shared_ptr<QObject>(object, [](QObject *o) {
            // Ownership may have moved to a parent meanwhile; then the parent deletes it.
            if (o && !o->parent())
                letGo(o);
        });
        c.m_object = object;
    }
    return c;
}

Component Component::fromResult(const QVariant &value)
{
    if (!(value.metaType().flags() & QMetaType::PointerToQObject))
        return {};
    QObject *object = value.value<QObject *>();
    // A proxy made for a result has no owner but the caller.
    if (proxyOf(object) && !object->parent())
        return adopt(object);
    return fromObject(object);
}

bool Component::isRemote() const
{
    return proxyOf(m_object.data()) != nullptr;
}

CallResult Component::call(const QString &member, const QVariantList &args) const
{
    if (ObjectProxy *proxy = proxyOf(m_object.data()))
        return proxy->callMember(member, args);
    return MetaCall::invoke(m_object.data(), member, args);
}

CallResult Component::property(const QString &name) const
{
    if (ObjectProxy *proxy = proxyOf(m_object.data()))
        return proxy->readProperty(name);
    return MetaCall::readProperty(m_object.data(), name);
}

CallResult Component::setProperty(const QString &name, const QVariant &value) const
{
    if (ObjectProxy *proxy = proxyOf(m_object.data()))
        return proxy->writeProperty(name, value);
    return MetaCall::writeProperty(m_object.data(), name, value);
}

bool Component::operator==(const Component &other) const
{
    QObject *a = m_object.data();
    QObject *b = other.m_object.data();
    if (a == b)
        return true;
    ObjectProxy *pa = proxyOf(a);
    ObjectProxy *pb = proxyOf(b);
    return pa && pb && pa->sameRemote(*pb);
}

} // namespace qc
