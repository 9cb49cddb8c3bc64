// SPDX-License-Identifier: MIT
#include "platform/application.hpp"

#include "core/viewer_error.hpp"
#include "platform/error_box.hpp"
#include "platform/form.hpp"

#include <QApplication>
#include <QMessageBox>
#include <algorithm>

namespace {
// Failures waiting behind an open box; more are dropped. Each needs a click to go, so a run of
// them would hold the user up long after the one that mattered.
constexpr std::size_t MaxWaitingBoxes = 8;
} // namespace

TApplication::TApplication(std::filesystem::path discRoot) : disc_(std::move(discRoot)) {}

TApplication::~TApplication() {
    ending_ = true; // a box going with its form opens no other
    delete box_.data();
    forms_.clear();
}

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

// A failure at start-up is shown while the window is still hidden; the window opens once it
// is closed.
int TApplication::Run() {
    if (!mainForm_)
        return 0;
    if (box_)
        showMainAfterBoxes_ = true;
    else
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
    if (message == boxMessage_ ||
        std::find(waiting_.begin(), waiting_.end(), message) != waiting_.end())
        return;
    if (box_) {
        if (waiting_.size() < MaxWaitingBoxes)
            waiting_.push_back(message);
        else
            qWarning("discfront: a failure was not shown: %s", qUtf8Printable(message));
        return;
    }
    waiting_.push_back(message);
    showNextBox();
}

// Not exec(): a box run in a loop of its own would stop the handler that raised it, and with it
// the timer, until the user closed it.
void TApplication::showNextBox() {
    if (waiting_.empty())
        return;
    boxMessage_ = std::move(waiting_.front());
    waiting_.pop_front();
    box_ = makeErrorBox(mainForm_, Title, boxMessage_);
    box_->setAttribute(Qt::WA_DeleteOnClose);
    box_->setWindowModality(Qt::ApplicationModal);
    // Once it is gone, not when it closes: the next box then opens from the event loop, never
    // inside the closing one's handlers.
    QObject::connect(box_, &QObject::destroyed, [this] { boxClosed(); });
    box_->show();
}

void TApplication::boxClosed() {
    box_ = nullptr;
    boxMessage_.clear();
    if (ending_)
        return;
    if (!waiting_.empty()) {
        showNextBox();
        return;
    }
    if (showMainAfterBoxes_ && mainForm_) {
        showMainAfterBoxes_ = false;
        mainForm_->show();
    }
}

void TApplication::HandleException() noexcept {
    try {
        try {
            throw;
        } catch (const core::ViewerError& e) {
            ShowException(QString::fromUtf8(e.what()));
        } catch (const std::exception& e) {
            ShowException(QString::fromUtf8(core::GeneralFailureWords) + u'\n' +
                          QString::fromUtf8(e.what()));
        } catch (...) {
            ShowException(QString::fromUtf8(core::GeneralFailureWords) + u'\n' +
                          QStringLiteral("An unknown failure occurred."));
        }
    } catch (...) {
        // The error box itself failed (out of memory); nothing is left to report with.
    }
}
