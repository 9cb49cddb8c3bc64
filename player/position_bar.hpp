// SPDX-License-Identifier: MIT
#pragma once

#include <QSlider>

namespace player {

// The thin bar under the picture that shows how far the video has played. A click anywhere on
// it seeks there. A slider underneath, so screen readers read it as one, with its value.
class PositionBar : public QSlider {
    Q_OBJECT
public:
    explicit PositionBar(QWidget* parent = nullptr);
    // Position and length in seconds.
    void show(double seconds, double duration);

signals:
    void seekRequested(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double seconds_ = 0;
    double duration_ = 0;
};

} // namespace player
