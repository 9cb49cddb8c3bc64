// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

// A line for a path: typed, or dropped from the file manager (the first local file or folder
// dropped takes the line).
class PathEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void chosen(const QString& path); // dropped, or finished typing

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The local paths a drag carries.
QStringList droppedPaths(const class QMimeData* data);
