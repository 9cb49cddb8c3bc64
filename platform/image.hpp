// SPDX-License-Identifier: MIT
#pragma once

#include "platform/control.hpp"
#include "platform/events.hpp"
#include "platform/graphic_control.hpp"

#include <QPixmap>
#include <QWidget>
#include <filesystem>

// An image: its picture drawn unscaled at the top-left, or centred, and clipped. Without a
// picture it draws nothing, so its parent shows through.
class TImage : public TGraphicControl {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent);

    void SetPicture(const QPixmap& picture);
    void LoadPictureFromFile(const std::filesystem::path& file);
    const QPixmap& Picture() const { return picture_; }
    // The part of the image its picture covers with opaque pixels, in its own coordinates.
    QRect PictureArea() const;

    void SetCenter(bool center);
    void SetAlign(TAlign align) { setAlign(this, align); }
    const QString& Hint() const { return hint_; }
    void SetHint(const QString& hint);
    void SetShowHint(bool show);
    // A tab stop is reached by Tab, shows a focus frame just inside its edge, and raises
    // OnKeyDown for the keys pressed while it has the focus.
    void SetTabStop(bool tabStop);

    TMouseEvent OnMouseDown;
    TKeyEvent OnKeyDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPoint origin() const;
    void updateOpacity();
    void updateToolTip();

    QPixmap picture_;
    bool center_ = false;
    bool showHint_ = false;
    QString hint_;
};
