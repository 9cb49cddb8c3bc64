// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// A dotted frame just inside `box` (in the painter's logical coordinates), laid on whole device
// pixels: at a fractional scale a frame drawn in logical pixels loses sides to rounding and
// clipping. It is as thick as one logical pixel, rounded, at any scale.
void drawFocusFrame(QPainter& painter, const QRect& box, const QColor& colour);

// The focus mark of a control that fills its own rectangle (a menu word is as big as its
// letters): a frame drawn on the control's parent a few pixels outside it, so it never crosses
// the letters. It lets the mouse through and is no part of what a screen reader reads.
class FocusFrame : public QWidget {
    Q_OBJECT
public:
    FocusFrame(QWidget* control, const QColor& colour);

    // Shows the frame around the control, or hides it.
    void track(bool shown);

    static constexpr int Margin = 3;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QWidget* control_;
    QColor colour_;
};
