// SPDX-License-Identifier: MIT
#include "core/bus_probe.hpp"

#include "core/posix_handles.hpp"

#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace core {

namespace {

// A value of the address with its %XX escapes undone.
std::string unescaped(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            text += static_cast<char>(std::stoi(std::string(value.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            text += value[i];
        }
    }
    return text;
}

// The socket of the first local entry of `address`: a path, or an abstract name (leading NUL).
std::optional<std::string> localSocket(std::string_view address) {
    const std::string_view entry = address.substr(0, address.find(';'));
    if (!entry.starts_with("unix:"))
        return std::nullopt;
    std::string_view keys = entry.substr(5);
    while (!keys.empty()) {
        const std::string_view pair = keys.substr(0, keys.find(','));
        keys.remove_prefix(std::min(pair.size() + 1, keys.size()));
        if (pair.starts_with("path="))
            return unescaped(pair.substr(5));
        if (pair.starts_with("abstract="))
            return std::string(1, '\0') + unescaped(pair.substr(9));
    }
    return std::nullopt;
}

bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd wanted{fd, events, 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return true; // a failure, which the next step meets at once
    }
}

} // namespace

bool busWedged(std::string_view address, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const auto socketName = localSocket(address);
    sockaddr_un where{};
    if (!socketName || socketName->empty() || socketName->size() >= sizeof where.sun_path)
        return false;
    where.sun_family = AF_UNIX;
    std::memcpy(where.sun_path, socketName->data(), socketName->size());
    const FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd)
        return false;
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketName->size() +
                               (socketName->front() == '\0' ? 0 : 1));
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&where), length) != 0) {
        if (errno != EAGAIN && errno != EINPROGRESS)
            return false; // refused or not there: the library fails at once too
        if (!waitFor(fd.get(), POLLOUT, deadline))
            return true;
    }
    // A client's first words: a NUL, then a request to authenticate as this user. Any answer,
    // even a refusal, shows the bus is listening.
    std::string uid;
    for (const char c : std::to_string(::getuid())) {
        static constexpr char Hex[] = "0123456789abcdef";
        uid += Hex[static_cast<unsigned char>(c) >> 4];
        uid += Hex[static_cast<unsigned char>(c) & 15];
    }
    const std::string hello = std::string(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n";
    if (::send(fd.get(), hello.data(), hello.size(), MSG_NOSIGNAL) != ssize_t(hello.size()))
        return false;
    return !waitFor(fd.get(), POLLIN, deadline);
}

} // namespace core
