// SPDX-License-Identifier: MIT
#pragma once

#include "core/disc.hpp"

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class TForm;

// The application object: creates the forms, runs the event loop and reports failures in its
// standard error box. It also holds the disc, with the program's own current directory.
class TApplication {
public:
    explicit TApplication(std::filesystem::path discRoot);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();

    // Creates a form owned by the application; the first one is the main form. A failure in
    // its OnCreate handler is shown in the error box and the form is still created.
    template <typename Form> void CreateForm(Form*& reference) {
        auto form = std::make_unique<Form>(this);
        reference = form.get();
        adopt(std::move(form));
        reference->DoCreate();
    }

    // Shows the main form and dispatches events until Terminate; returns the exit code.
    int Run();
    void Terminate();

    TForm* MainForm() const { return mainForm_; }
    core::Disc& Disc() { return disc_; }

    QString Title = QStringLiteral("discfront");
    // The folder of the program's own pieces (its font, the disc's artwork); empty for the
    // program's own folder.
    std::filesystem::path PiecesFolder;

    // Shows `message` in the standard error box (its first line in the viewer's words, the rest
    // the detail; a failure without words of its own, not a core::ViewerError, gets general
    // ones from HandleException), one box at a time: a failure raised while a
    // box is open waits until it closes (the same message twice waits once). The box never
    // blocks the caller, so the timer goes on ticking while it is open.
    void ShowException(const QString& message);
    void HandleException() noexcept; // call from inside a catch block

    // The error box is the one side effect tests replace, so they can count and read it: the
    // replacement gets each message at once, as a box closed as soon as it opened would.
    void SetErrorBox(std::function<void(const QString&)> box) { errorBox_ = std::move(box); }

private:
    void adopt(std::unique_ptr<TForm> form);
    void showNextBox();
    void boxClosed();

    core::Disc disc_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    std::function<void(const QString&)> errorBox_;
    QPointer<QMessageBox> box_;       // the box on screen, if any
    QString boxMessage_;              // what it says
    std::deque<QString> waiting_;     // failures raised while it is open, in order
    bool showMainAfterBoxes_ = false; // Run() came while a start-up box was open
    bool ending_ = false;
};
