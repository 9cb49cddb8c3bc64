#pragma once

#include "ui/Unit1.hpp"

#include <QStringList>
#include <filesystem>
#include <ostream>

// The program's window on a given disc root, with the error box replaced by a recorder.
class Window {
public:
    explicit Window(const std::filesystem::path& discRoot);
    ~Window();

    TForm1& form() const { return *Form1; }
    TApplication& application() { return app_; }
    const QStringList& errors() const { return errors_; }

    // Shows the window and waits until it is exposed.
    void show();

private:
    TApplication app_;
    QStringList errors_;
};

// The entries of a file list box, in order.
QStringList entries(TFileListBox& list);

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '{' << texts.join(", ").toStdString() << '}';
}
