// SPDX-License-Identifier: MIT
// Prints where the window's controls lie, for the scripts that drive the real window: one line
// per control, NAME LEFT TOP WIDTH HEIGHT in the window's own pixels. NAME is the control's
// object name, and for a menu word also its caption; a list also gives its first row as
// NAME.row1, with the browser open on a disc of one video.
#include "core/disc_layout.hpp"
#include "platform/events.hpp"
#include "platform/label.hpp"
#include "ui/Unit1.hpp"
#include "ui/startup.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

void print(const QString& name, const QRect& r) {
    std::printf("%s %d %d %d %d\n", qPrintable(name), r.x(), r.y(), r.width(), r.height());
}

QRect inWindow(const QWidget* form, const QWidget* control, QRect r) {
    r.moveTopLeft(control->mapTo(form, r.topLeft()));
    return r;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    QTemporaryDir disc;
    if (!disc.isValid() || !QDir(disc.path()).mkpath(QStringLiteral("mpeg/li")) ||
        !QFile(disc.filePath(QStringLiteral("mpeg/li/clip.mpg"))).open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "window-layout: cannot make a scratch disc\n");
        return 1;
    }
    QDir::setCurrent(disc.path()); // started in the disc's root, as the program is
    TApplication application(QFile::encodeName(disc.path()).toStdString());
    application.SetErrorBox([](const QString&) {}); // the scratch disc lacks the logo's folder
    startUp(application, QFile::encodeName(disc.filePath(QStringLiteral("none"))).toStdString());
    TForm1& form = *Form1;
    form.Timer1->SetEnabled(false);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    // At rest: every control, and each menu word under its caption.
    const QList<QWidget*> controls = form.findChildren<QWidget*>();
    for (const QWidget* control : controls) {
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        const QRect place = inWindow(&form, control, control->rect());
        print(name, place);
        if (const auto* word = qobject_cast<const TLabel*>(control))
            print(word->Caption(), place);
    }
    // The browser open (VIEW), its lists filled: the first row of each.
    dispatchEvent(form.flb2,
                  [&] { form.flb2->SetDirectory(std::string(core::layout::FirstVideoFolder)); });
    dispatchEvent(form.Label3, [&] { form.Label3Click(form.Label3); });
    QTest::qWait(50);
    for (const QWidget* control : controls) {
        const auto* list = qobject_cast<const QAbstractItemView*>(control);
        if (list && list->isVisible() && list->model() && list->model()->rowCount() > 0)
            print(control->objectName() + QStringLiteral(".row1"),
                  inWindow(&form, list->viewport(), list->visualRect(list->model()->index(0, 0))));
    }
    return 0;
}
