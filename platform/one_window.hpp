// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <filesystem>

// One window per disc and user session. The first start of a disc owns a name on the session's
// message bus, made from the disc's root; a later start asks that owner to bring its window to
// the front, and ends. The bus grants a name to one caller alone, so two starts at the same
// moment still make one window. Without a session bus every start opens its own window.
class OneWindowPerDisc : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.discfront.DiscWindow")
public:
    explicit OneWindowPerDisc(const std::filesystem::path& discRoot);

    // True when another start of this disc holds its window and has been asked to show it.
    bool handedToRunning() const { return handedToRunning_; }
    // The window a later start brings to the front.
    void setWindow(QWidget* window) { window_ = window; }

    // The bus name for the disc at `discRoot`.
    static QString serviceName(const std::filesystem::path& discRoot);

public slots:
    Q_SCRIPTABLE void Raise();

private:
    QPointer<QWidget> window_;
    bool handedToRunning_ = false;
};
