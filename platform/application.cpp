// SPDX-License-Identifier: MIT
#include "platform/application.hpp"

#include "platform/form.hpp"

#include <QApplication>
#include <QMessageBox>

TApplication::TApplication(std::filesystem::path discRoot) : disc_(std::move(discRoot)) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
    // Closing the main form ends the program; a closed error box must never do so.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(Title);
    QGuiApplication::setDesktopFileName(QStringLiteral("discfront"));
}

void TApplication::adopt(std::unique_ptr<TForm> form) {
    if (!mainForm_)
        mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

int TApplication::Run() {
    if (!mainForm_)
        return 0;
    mainForm_->show();
    return QApplication::exec();
}

void TApplication::Terminate() {
    QCoreApplication::quit();
}

void TApplication::ShowException(const QString& message) {
    if (errorBox_) {
        errorBox_(message);
        return;
    }
    QWidget* parent = mainForm_ && mainForm_->isVisible() ? mainForm_ : nullptr;
    QMessageBox::critical(parent, Title, message);
}

void TApplication::HandleException() noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            ShowException(QString::fromUtf8(e.what()));
        } catch (...) {
            ShowException(QStringLiteral("An unknown failure occurred."));
        }
    } catch (...) {
        // The error box itself failed (out of memory); nothing is left to report with.
    }
}
