// SPDX-License-Identifier: MIT
#pragma once

#include "platform/colors.hpp"
#include "platform/events.hpp"
#include "platform/graphic_control.hpp"

#include <QWidget>

// A transparent label: its caption drawn over whatever lies beneath, in its own font and colour.
// It sizes itself to the caption and keeps its left edge when the caption changes.
class TLabel : public TGraphicControl {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    void SetFont(const QFont& font);
    TColor FontColor() const { return color_; }
    void SetFontColor(const TColor& color);

    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void autoSize();

    QString caption_;
    TColor color_;
    bool pressed_ = false;
};
