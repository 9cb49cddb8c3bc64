// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// The standard error box for one failure, made but not yet shown. Its look is decided here
// alone; when and how many are shown is the application's business.
QMessageBox* makeErrorBox(QWidget* parent, const QString& title, const QString& message);
