// SPDX-License-Identifier: MIT
#pragma once

#include "platform/events.hpp"

#include <QWidget>

class QMouseEvent;

// What the image and the label share: a control drawn on its parent that follows the mouse
// with no button held (as the menu highlighting needs) and raises OnMouseMove for each move.
class TGraphicControl : public QWidget {
    Q_OBJECT
public:
    explicit TGraphicControl(QWidget* parent);

    TMouseMoveEvent OnMouseMove;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

// Mouse state as the event handlers receive it.
TShiftState shiftOf(const QMouseEvent& event);
