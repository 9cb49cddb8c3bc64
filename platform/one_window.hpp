// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>

// One window per disc and user session. The first start of a disc owns a name on the session's
// message bus, made from the disc's root; a later start asks that owner to bring its window to
// the front, and ends. The bus grants a name to one caller alone, so two starts at the same
// moment still make one window.
//
// Nothing on the bus may keep the window away: the request runs on a thread of its own while
// the window is built, and a start opens its own window when there is no bus, the bus does not
// answer in time, or the name's owner is not this program running on this disc (checked by the
// process the bus names as the owner: the same program file, working in the disc's root) or
// does not answer promptly.
class OneWindowPerDisc {
public:
    // Starts the request.
    explicit OneWindowPerDisc(const std::filesystem::path& discRoot);
    ~OneWindowPerDisc();
    OneWindowPerDisc(const OneWindowPerDisc&) = delete;
    OneWindowPerDisc& operator=(const OneWindowPerDisc&) = delete;

    // True when another start of this disc holds its window and has brought it to the front.
    // Waits for the request's answer, at most until AnswerTime after it started; with no answer
    // by then, this start keeps its own window (false).
    bool handedToRunning();
    // Whether the request is still waiting for the bus (a bus that accepts and never answers):
    // the bus library then cannot close down with the program, which should end at once.
    bool stillAsking() const;
    // The window a later start brings to the front.
    void setWindow(QWidget* window);

    // The bus name for the disc at `discRoot`.
    static QString serviceName(const std::filesystem::path& discRoot);

    // How long a start waits for the bus and then the name's owner before it opens its own
    // window.
    static constexpr std::chrono::milliseconds AnswerTime{2000};

    struct Request;

private:
    std::shared_ptr<Request> request_; // shared with the thread asking
    // Exported on the bus by that thread; left to it while the bus hangs, as it may wake later.
    class WindowRaiser* raiser_;
    std::future<bool> handedOver_;
    std::chrono::steady_clock::time_point deadline_;
    std::optional<bool> answer_;
};

// The object a later start calls on the bus: brings the window to the front.
class WindowRaiser : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.discfront.DiscWindow")
public:
    QPointer<QWidget> window;
public slots:
    Q_SCRIPTABLE void Raise();
};
