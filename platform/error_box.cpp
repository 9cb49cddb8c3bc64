// SPDX-License-Identifier: MIT
#include "platform/error_box.hpp"

#include <QMessageBox>

QMessageBox* makeErrorBox(QWidget* parent, const QString& title, const QString& message) {
    auto* box = new QMessageBox(QMessageBox::Critical, title, message, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("ErrorBox"));
    return box;
}
