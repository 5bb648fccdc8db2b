// SPDX-License-Identifier: GPL-3.0-or-later
// Reads what a screen reader would, for the smoke tests: walks the
// accessibility tree of the running programs over AT-SPI and prints one line
// per object, its role, a tab and its name.
//
//   atspi-names [APPLICATION]   only the application of that name
// Exits 0 when the tree was read, 1 when the accessibility bus is not there.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QString>

#include <cstdio>

namespace {
struct Reference
{
    QString service;
    QDBusObjectPath path;
};

const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
// Far more than the program holds; a loop in a broken tree ends here.
const int maxObjects = 20000;

QDBusArgument &operator<<(QDBusArgument &argument, const Reference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Reference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}
} // namespace

Q_DECLARE_METATYPE(Reference)

namespace {
QDBusMessage call(const QDBusConnection &bus, const Reference &object, const QString &interface, const QString &method,
                  const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path.path(), interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, 5000);
}

QList<Reference> children(const QDBusConnection &bus, const Reference &object)
{
    QList<Reference> found;
    const QDBusMessage reply = call(bus, object, accessible, QStringLiteral("GetChildren"));
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        reply.arguments().constFirst().value<QDBusArgument>() >> found;
    return found;
}

QString text(const QDBusConnection &bus, const Reference &object, const QString &method)
{
    const QDBusMessage reply = call(bus, object, accessible, method);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
               ? reply.arguments().constFirst().toString()
               : QString();
}

QString name(const QDBusConnection &bus, const Reference &object)
{
    const QDBusMessage reply = call(bus, object, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                    {accessible, QStringLiteral("Name")});
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
               ? reply.arguments().constFirst().value<QDBusVariant>().variant().toString()
               : QString();
}

void walk(const QDBusConnection &bus, const Reference &object, int *seen)
{
    if (++*seen > maxObjects)
        return;
    QString shown = name(bus, object);
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::printf("%s\t%s\n", qPrintable(text(bus, object, QStringLiteral("GetRoleName"))), qPrintable(shown));
    for (const Reference &child : children(bus, object))
        walk(bus, child, seen);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<Reference>();
    qDBusRegisterMetaType<QList<Reference>>();
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress")));
    if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty()) {
        std::fprintf(stderr, "atspi-names: no accessibility bus\n");
        return 1;
    }
    const QDBusConnection bus = QDBusConnection::connectToBus(address.arguments().constFirst().toString(),
                                                              QStringLiteral("a11y"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "atspi-names: cannot reach the accessibility bus\n");
        return 1;
    }
    const Reference registry{QStringLiteral("org.a11y.atspi.Registry"),
                             QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    int seen = 0;
    for (const Reference &application : children(bus, registry)) {
        if (only.isEmpty() || name(bus, application) == only)
            walk(bus, application, &seen);
    }
    return 0;
}
