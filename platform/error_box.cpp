// SPDX-License-Identifier: MIT
#include "platform/error_box.hpp"

#include "platform/form.hpp"

ErrorBox::ErrorBox(const QString& title, const QString& message, TForm* form)
    : QMessageBox(QMessageBox::Critical, title, message.section(u'\n', 0, 0), QMessageBox::Ok,
                  form && form->isVisible() ? form : nullptr),
      form_(form) {
    setInformativeText(message.section(u'\n', 1));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
}

// The box has its final size only once shown; it is still unmapped here, so moving it does not
// make it jump. Its frame counts as far as the platform knows it before mapping (on X11 not
// yet: there the client area is centred and the title bar sits above it).
void ErrorBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    if (!form_)
        return;
    form_->Place();
    setScreen(form_->screen());
    const QRect over = form_->frameGeometry();
    const QSize box = frameGeometry().size();
    move(over.x() + (over.width() - box.width()) / 2,
         over.y() + (over.height() - box.height()) / 2);
}

QMessageBox* makeErrorBox(TForm* form, const QString& title, const QString& message) {
    auto* box = new ErrorBox(title, message, form);
    box->setObjectName(QStringLiteral("ErrorBox"));
    return box;
}
