// SPDX-License-Identifier: MIT
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

// alClient makes the control fill its parent; alNone leaves its geometry alone.
enum class TAlign { alNone, alClient };

// Keeps a control filling its parent's client area, as fill alignment does.
class FillParent : public QObject {
public:
    // The filter is a child of the control, so it goes with the control; a control with no parent
    // widget is neither watched nor resized.
    explicit FillParent(QWidget* control) : QObject(control), control_(control) {
        if (QWidget* parent = control->parentWidget()) {
            parent->installEventFilter(this);
            control->setGeometry(parent->rect());
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == control_->parentWidget())
            control_->setGeometry(control_->parentWidget()->rect());
        // Returns false so the parent still handles its own resize.
        return false;
    }

private:
    QWidget* control_;
};

inline void setAlign(QWidget* control, TAlign align) {
    // Each alClient call installs a further filter; alNone does nothing.
    if (align == TAlign::alClient)
        new FillParent(control);
}
