// SPDX-License-Identifier: MIT
#include "window_fixture.hpp"

#include "core/posix_handles.hpp"
#include "ui/startup.hpp"

#include <QTest>
#include <cstdio>
#include <fstream>
#include <unistd.h>

// The recorder is installed before startUp runs, so any message that startUp passes to the error
// box lands in errors_ for the test to check instead of being shown.
Window::Window(const std::filesystem::path& discRoot) : app_(discRoot) {
    app_.SetErrorBox([this](const QString& message) { errors_ << message; });
    startUp(app_);
}

// Form1 is the global window pointer, which is read here after the constructor's startUp; show
// throws rather than returning with a window that tests could not reach.
void Window::show() {
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        throw std::runtime_error("the window was not exposed");
}

void WindowTest::open() {
    window = std::make_unique<Window>(disc.root());
    form().Timer1->SetEnabled(false);
    window->show();
    // Off the window: Qt drops a move to where the pointer already is, and an earlier test in
    // this process may have left it on the very point this one moves to.
    QTest::mouseMove(&form(), QPoint(-1, -1));
}

void tick(TForm1& form, int times) {
    for (int i = 0; i < times; ++i)
        dispatchEvent(form.Timer1, [&] { form.Timer1Timer(form.Timer1); });
}

void click(QWidget* control, Qt::MouseButton button) {
    QTest::mouseClick(control, button);
}

void moveOver(QWidget* control) {
    QTest::mouseMove(control, QPoint(control->width() / 2, control->height() / 2));
    // The 20 ms wait lets the queued move events reach the control before the caller checks hover
    // colours.
    QTest::qWait(20);
}

// The first entry that matches is selected. If none matches, a non-fatal gtest failure is recorded
// and the selection is left as it was.
void selectEntry(TFileListBox& list, const std::string& name) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i) == name) {
            list.SetItemIndex(i);
            return;
        }
    ADD_FAILURE() << "no entry " << name;
}

QStringList entries(TFileListBox& list) {
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << QString::fromStdString(list.Item(i));
    return names;
}

std::optional<ProcessStatus> processStatus(pid_t pid) {
    // Once the process has gone, the file does not open and getline fails, so the result is
    // nullopt.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    // After the command name, which may hold blanks and parentheses.
    ProcessStatus status;
    // rfind takes the last ')': for a command name "a) b", the line "12 (a) b) S 1 ..." scans " S
    // 1", giving state 'S' and parent 1.
    if (std::sscanf(line.c_str() + line.rfind(')') + 1, " %c %d", &status.state, &status.parent) !=
        2)
        return std::nullopt;
    return status;
}

int zombieChildren() {
    int zombies = 0;
    const core::DirectoryStream proc = core::openDirectory("/proc");
    // If /proc cannot be opened, the loop never runs and the count is 0.
    while (const dirent* entry = proc ? readdir(proc.get()) : nullptr) {
        // Entries such as "self" are not numbers; atoi gives 0, so they are skipped.
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        const auto status = processStatus(pid);
        // A process that ends between the listing and the read gives nullopt and adds nothing;
        // each zombie child adds 1.
        zombies += status && status->parent == getpid() && status->state == 'Z';
    }
    return zombies;
}

QStringList rows(const QAbstractItemView& list) {
    QStringList texts;
    // A view with no model gives an empty list; only column 0 is read.
    for (int i = 0; list.model() && i < list.model()->rowCount(); ++i)
        texts << list.model()->index(i, 0).data().toString();
    return texts;
}
