// SPDX-License-Identifier: MIT
#pragma once

#include "platform/colors.hpp"
#include "platform/events.hpp"
#include "platform/graphic_control.hpp"

#include <QWidget>

class FocusFrame;
class QShortcut;

// A transparent label: its caption drawn over whatever lies beneath, in its own font and colour.
// It sizes itself to the caption and keeps its left edge when the caption changes.
//
// A label that is a tab stop works as a push button from the keyboard: Tab reaches it, a dotted
// frame around it marks it while it has the focus, and Enter or Space click it. A cancel label
// is clicked by Escape anywhere in its window, and takes the focus.
class TLabel : public TGraphicControl {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    void SetFont(const QFont& font);
    TColor FontColor() const { return color_; }
    void SetFontColor(const TColor& color);
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool tabStop);
    void SetCancel(bool cancel);

    // Raises OnClick, as a click with the mouse does.
    void Click();

    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void autoSize();

    QString caption_;
    TColor color_;
    bool pressed_ = false;
    QShortcut* cancel_ = nullptr;
    FocusFrame* frame_ = nullptr;
};
