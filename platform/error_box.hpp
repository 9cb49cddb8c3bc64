// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QPointer>

class TForm;

// The standard error box: the program's name as its title, the message's first line (the
// viewer's words) as its text and the rest (the detail) below it, no minimise or maximise
// button, and centred over `form` on the form's screen, whether the form is shown yet or not.
class ErrorBox : public QMessageBox {
    Q_OBJECT
public:
    ErrorBox(const QString& title, const QString& message, TForm* form);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<TForm> form_;
};

// The standard error box for one failure, made but not yet shown. Its look is decided here
// alone; when and how many are shown is the application's business.
QMessageBox* makeErrorBox(TForm* form, const QString& title, const QString& message);
