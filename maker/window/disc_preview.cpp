// SPDX-License-Identifier: MIT
#include "maker/window/disc_preview.hpp"

#include "core/disc_layout.hpp"
#include "platform/application.hpp"
#include "ui/Unit1.hpp"
#include "ui/startup.hpp"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>

namespace {

// Start-up is the disc program's: it names the process and the desktop entry after the disc.
// This program keeps its own.
struct ProcessIdentity {
    QString name = QApplication::applicationName();
    QString desktopFile = QGuiApplication::desktopFileName();
    QIcon icon = QApplication::windowIcon();
    bool quitOnLastWindowClosed = QApplication::quitOnLastWindowClosed();

    void restore() const {
        QApplication::setApplicationName(name);
        QGuiApplication::setDesktopFileName(desktopFile);
        QApplication::setWindowIcon(icon);
        QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    }
};

} // namespace

DiscPreview::DiscPreview(QWidget* parent) : QWidget(parent) {
    setFixedSize(461, 351);
    setFocusPolicy(Qt::NoFocus); // the window inside takes the focus
}

DiscPreview::~DiscPreview() {
    stop();
}

TForm1* DiscPreview::window() const {
    return application_ ? Form1 : nullptr;
}

// The window's state lives in its unit for the one window of a run: the old one goes first.
void DiscPreview::stop() {
    if (TForm1* form = window())
        form->removeEventFilter(this);
    application_.reset();
}

void DiscPreview::show(const std::filesystem::path& discRoot) {
    stop();
    reports_.clear();
    const ProcessIdentity identity;
    application_ = std::make_unique<TApplication>(discRoot);
    application_->SetErrorBox([this](const QString& message) {
        reports_ << message;
        emit reported(message);
    });
    startUp(*application_, discRoot / core::layout::ProgramFolder / core::layout::ArtworkFolder);
    identity.restore();
    TForm1* form = Form1;
    form->SetPosition(TPosition::poDesigned); // it lies where this widget is
    form->setParent(this, Qt::Widget);
    form->move(0, 0);
    // EXIT and Escape close the disc's window, which here would end this program.
    form->installEventFilter(this);
    form->show();
    emit shown();
}

bool DiscPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == window()) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
