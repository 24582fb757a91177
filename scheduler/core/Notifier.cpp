#include "Notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>

namespace {

constexpr int WaitMs = 3000;
constexpr uchar CriticalUrgency = 2;

// Only a bus that is there: asking Qt for the session bus otherwise may start one (autolaunch).
bool sessionBusAvailable()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

// Whether the service reads the body as markup; asked once per process. A body is then escaped, so that a
// "<" or "&" a program printed is shown as it is and never taken for markup.
bool bodyIsMarkup(QDBusConnection& bus)
{
    static const bool markup = [&bus] {
        const QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
        const QDBusMessage reply = bus.call(call, QDBus::Block, WaitMs);
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
               reply.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
    }();
    return markup;
}

} // namespace

void NotifyFailure(const QString& summary, const QString& body, bool wait)
{
    if (!sessionBusAvailable()) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints = {{QStringLiteral("urgency"), QVariant::fromValue(CriticalUrgency)},
                               {QStringLiteral("desktop-entry"), QString::fromLatin1(DesktopEntryId)}};
    call << QStringLiteral("Chronodesk") << uint(0) << QString::fromLatin1(DesktopEntryId) << summary
         << (bodyIsMarkup(bus) ? body.toHtmlEscaped() : body) << QStringList() << hints << int(-1);
    if (wait) {
        bus.call(call, QDBus::Block, WaitMs);
    } else {
        call.setAutoStartService(false);
        bus.send(call);
    }
}
