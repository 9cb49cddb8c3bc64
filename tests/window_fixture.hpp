// SPDX-License-Identifier: MIT
#pragma once

#include "disc_fixture.hpp"
#include "ui/Unit1.hpp"

#include <QStringList>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <sys/types.h>

// The program's window on a given disc root, with the error box replaced by a recorder.
class Window {
public:
    explicit Window(const std::filesystem::path& discRoot);

    TForm1& form() const { return *Form1; }
    TApplication& application() { return app_; }
    const QStringList& errors() const { return errors_; }

    // Shows the window and waits until it is exposed.
    void show();

private:
    TApplication app_;
    QStringList errors_;
};

// The base of the window tests: a disc folder the test fills, then the window opened on it.
// Wait with EXPECT_TRUE(QTest::qWaitFor(...)): QTRY_* report to QTest, which gtest never hears.
class WindowTest : public ::testing::Test {
protected:
    // Opens the window on the disc as the test made it and shows it. The timer is stopped:
    // a test ticks itself, so no tick lands in the middle of what it checks.
    void open();

    TForm1& form() const { return window->form(); }
    const QStringList& errors() const { return window->errors(); }

    DiscFixture disc;
    std::unique_ptr<Window> window;
};

// One timer tick, as the timer raises it: through the controls layer's dispatch.
void tick(TForm1& form, int times = 1);
// A left click, or a press of `button`, in the middle of `control`.
void click(QWidget* control, Qt::MouseButton button = Qt::LeftButton);
// The mouse moved over the middle of `control`, and the moves delivered.
void moveOver(QWidget* control);
// Selects the entry whose raw name is `name`.
void selectEntry(TFileListBox& list, const std::string& name);
// The entries of a file list box, in order.
QStringList entries(TFileListBox& list);

// A process's state letter and parent, from /proc/PID/stat; nothing once it is gone.
struct ProcessStatus {
    char state = 0;
    pid_t parent = 0;
};
std::optional<ProcessStatus> processStatus(pid_t pid);
// Children of this process that ended and were never reaped.
int zombieChildren();

// The rows a list view shows, as text.
QStringList rows(const QAbstractItemView& list);

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '{' << texts.join(", ").toStdString() << '}';
}
