// SPDX-License-Identifier: MIT
#include "platform/one_window.hpp"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <atomic>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr const char* Interface = "org.discfront.DiscWindow";
const QString Bus = QStringLiteral("org.freedesktop.DBus");
// Each call on the bus: a window that takes longer to answer is not one to hand over to.
constexpr int CallMilliseconds = 1000;

QDBusMessage busCall(QDBusConnection& bus, const QString& method, const QVariantList& arguments) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(Bus, QStringLiteral("/org/freedesktop/DBus"), Bus, method);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, CallMilliseconds);
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Whether process `pid` runs this program's file, working in the disc's root: a start of this
// program on this disc (the program never leaves the folder it starts in). The files compare by
// identity, so a copy elsewhere or a file of the same name is another program.
bool runsThisDisc(quint32 pid, const std::filesystem::path& discRoot) {
    const std::string process = "/proc/" + std::to_string(pid);
    return pid != 0 && sameFile(process + "/exe", "/proc/self/exe") &&
           sameFile(process + "/cwd", discRoot.native());
}

enum class Claim { Ours, Taken, Unknown };

Claim claimName(QDBusConnection& bus, const QString& service) {
    const QDBusMessage answer =
        busCall(bus, QStringLiteral("RequestName"), {service, 0x4u /* do not queue */});
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return Claim::Unknown;
    const uint result = answer.arguments().constFirst().toUInt();
    return result == 1 /* primary owner */ || result == 4 /* already owner */ ? Claim::Ours
                                                                              : Claim::Taken;
}

} // namespace

struct OneWindowPerDisc::Request {
    QString service;
    std::filesystem::path discRoot;
    std::atomic<bool> done = false;

    // Owns the name with `raiser` for later starts to call, or finds its owner to be this
    // program on this disc and has it raise its window (true). Anything else leaves this start
    // its own window.
    bool ask(WindowRaiser* raiser) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        bus.registerObject(QStringLiteral("/"), raiser, QDBusConnection::ExportScriptableSlots);
        // An owner that ends between our steps leaves the name free: try again, a few times.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (claimName(bus, service) != Claim::Taken)
                return false; // ours, or the bus cannot say: this start opens the window
            const QDBusMessage owner =
                busCall(bus, QStringLiteral("GetConnectionUnixProcessID"), {service});
            if (owner.type() != QDBusMessage::ReplyMessage || owner.arguments().isEmpty())
                continue; // gone meanwhile
            const quint32 pid = owner.arguments().constFirst().toUInt();
            if (!runsThisDisc(pid, discRoot)) {
                std::fprintf(stderr,
                             "discfront: process %u, not this disc's window, holds the bus "
                             "name %s; opening a window of its own\n",
                             pid, qUtf8Printable(service));
                return false;
            }
            const QDBusMessage raised =
                bus.call(QDBusMessage::createMethodCall(service, QStringLiteral("/"),
                                                        QString::fromLatin1(Interface),
                                                        QStringLiteral("Raise")),
                         QDBus::Block, CallMilliseconds);
            if (raised.type() == QDBusMessage::ReplyMessage)
                return true;
        }
        return false;
    }
};

QString OneWindowPerDisc::serviceName(const std::filesystem::path& discRoot) {
    // The root's bytes as they are: a path need not be valid UTF-8. Name elements may not begin
    // with a digit.
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(discRoot.native()),
                                                       QCryptographicHash::Sha256)
                                  .toHex()
                                  .left(40);
    return QStringLiteral("org.discfront.Disc.d") + QString::fromLatin1(digest);
}

OneWindowPerDisc::OneWindowPerDisc(const std::filesystem::path& discRoot)
    : request_(std::make_shared<Request>(serviceName(discRoot), discRoot)),
      raiser_(new WindowRaiser), deadline_(std::chrono::steady_clock::now() + AnswerTime) {
    std::promise<bool> handedOver;
    handedOver_ = handedOver.get_future();
    std::thread([request = request_, raiser = raiser_,
                 handedOver = std::move(handedOver)]() mutable {
        const bool handed = request->ask(raiser);
        request->done = true; // nothing touches the raiser from here on
        handedOver.set_value(handed);
    }).detach();
}

OneWindowPerDisc::~OneWindowPerDisc() {
    if (request_->done)
        delete raiser_; // which takes it off the bus
}

bool OneWindowPerDisc::handedToRunning() {
    if (!answer_)
        answer_ =
            handedOver_.wait_until(deadline_) == std::future_status::ready && handedOver_.get();
    return *answer_;
}

bool OneWindowPerDisc::stillAsking() const {
    return !request_->done;
}

void OneWindowPerDisc::setWindow(QWidget* window) {
    raiser_->window = window;
}

// A window not shown yet (a start-up failure is still on screen) shows on its own when it can.
void WindowRaiser::Raise() {
    if (!window || !window->isVisible())
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}
