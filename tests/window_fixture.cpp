#include "window_fixture.hpp"

#include <QTest>

Window::Window(const std::filesystem::path& discRoot) : app_(discRoot) {
    app_.SetErrorBox([this](const QString& message) { errors_ << message; });
    app_.Initialize();
    app_.CreateForm(Form1);
}

Window::~Window() {
    Form1 = nullptr;
}

void Window::show() {
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        throw std::runtime_error("the window was not exposed");
}

QStringList entries(TFileListBox& list) {
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << QString::fromStdString(list.Item(i));
    return names;
}
