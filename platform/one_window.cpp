// SPDX-License-Identifier: MIT
#include "platform/one_window.hpp"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>

namespace {
constexpr const char* Interface = "org.discfront.DiscWindow";
// A window that does not answer in this time belongs to a start that is stuck: this start ends
// all the same rather than open a second window beside it.
constexpr int AnswerMilliseconds = 10000;
} // namespace

QString OneWindowPerDisc::serviceName(const std::filesystem::path& discRoot) {
    // The root's bytes as they are: a path need not be valid UTF-8. Name elements may not begin
    // with a digit.
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(discRoot.native()),
                                                       QCryptographicHash::Sha256)
                                  .toHex()
                                  .left(40);
    return QStringLiteral("org.discfront.Disc.d") + QString::fromLatin1(digest);
}

OneWindowPerDisc::OneWindowPerDisc(const std::filesystem::path& discRoot) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return;
    const QString service = serviceName(discRoot);
    bus.registerObject(QStringLiteral("/"), this, QDBusConnection::ExportScriptableSlots);
    // A holder that ends between our two steps leaves the name free: try again, a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto granted =
            bus.interface()->registerService(service, QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        if (!granted.isValid() || granted.value() == QDBusConnectionInterface::ServiceRegistered)
            return; // ours, or the bus cannot say: this start opens the window
        const QDBusMessage answer = bus.call(
            QDBusMessage::createMethodCall(service, QStringLiteral("/"),
                                           QString::fromLatin1(Interface), QStringLiteral("Raise")),
            QDBus::Block, AnswerMilliseconds);
        if (answer.type() == QDBusMessage::ReplyMessage ||
            answer.errorName() == QDBusError::errorString(QDBusError::NoReply) ||
            answer.errorName() == QDBusError::errorString(QDBusError::Timeout)) {
            handedToRunning_ = true;
            return;
        }
    }
}

// A window not shown yet (a start-up failure is still on screen) shows on its own when it can.
void OneWindowPerDisc::Raise() {
    if (!window_ || !window_->isVisible())
        return;
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->raise();
    window_->activateWindow();
}
