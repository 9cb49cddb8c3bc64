// SPDX-License-Identifier: MIT
// What else a session's bus may hold, for the one-window tests. In the folder of a disc:
//   bus_stand_in answer   owns the disc's name and answers every call at once
//   bus_stand_in silent   owns the disc's name and never answers a call
//   bus_stand_in mute SOCKET   a bus that accepts connections on SOCKET and never says a word
// Prints "ready" once in place, then runs until it is ended.
#include "platform/one_window.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

class Squatter : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.discfront.DiscWindow")
public:
    explicit Squatter(bool answers) : answers_(answers) {}
public slots:
    void Raise(const QDBusMessage& message) {
        if (!answers_)
            message.setDelayedReply(true); // and no reply ever comes
    }

private:
    bool answers_;
};

int mute(const char* path) {
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0)
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    std::vector<int> held; // open, unread and unanswered
    for (;;)
        if (const int client = ::accept(listener, nullptr, nullptr); client >= 0)
            held.push_back(client);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "mute") == 0)
        return mute(argv[2]);
    if (argc != 2 || (std::strcmp(argv[1], "answer") != 0 && std::strcmp(argv[1], "silent") != 0)) {
        std::fprintf(stderr, "usage: bus_stand_in answer|silent|mute SOCKET\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    Squatter squatter(std::strcmp(argv[1], "answer") == 0);
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerObject(QStringLiteral("/"), &squatter, QDBusConnection::ExportAllSlots);
    if (!bus.registerService(OneWindowPerDisc::serviceName(std::filesystem::current_path())))
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "bus_stand_in.moc"
