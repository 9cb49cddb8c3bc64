// SPDX-License-Identifier: MIT
#include "platform/graphic_control.hpp"

#include <QMouseEvent>

TGraphicControl::TGraphicControl(QWidget* parent) : QWidget(parent) {
    // Tracking makes Qt report moves with no button held, so plain hovering raises OnMouseMove.
    // Without it, moves arrive only during a drag.
    setMouseTracking(true);
}

void TGraphicControl::mouseMoveEvent(QMouseEvent* event) {
    if (!OnMouseMove)
        return;
    const QPoint p = event->position().toPoint();
    dispatchEvent(this, [&] { OnMouseMove(this, shiftOf(*event), p.x(), p.y()); });
}

TShiftState shiftOf(const QMouseEvent& event) {
    return TShiftState{event.modifiers(), event.buttons()};
}
