// SPDX-License-Identifier: MIT
#pragma once

#include "player/playback.hpp"

#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

namespace player {

class PositionBar;

// The picture, kept at its display aspect ratio inside whatever size the window has, black
// around it, smoothly scaled.
class PictureArea : public QWidget {
    Q_OBJECT
public:
    explicit PictureArea(QSize displaySize, QWidget* parent = nullptr);
    void setPicture(QImage picture);
    const QImage& picture() const { return picture_; }
    // Where the picture lies in the area: as large as fits, centred.
    QRect pictureRect() const;

signals:
    void doubleClicked();
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QSize displaySize_;
    QImage picture_;
};

// The player's window: the picture, the position bar, and a line of text over the picture for
// what the player says (volume, no sound). It plays `playback` and closes at its end.
class PlayerWindow : public QWidget {
    Q_OBJECT
public:
    PlayerWindow(Playback& playback, const QString& title);

    // Volume in steps of a tenth; Up and Down change it.
    int volumeTenths() const { return volumeTenths_; }
    bool muted() const { return muted_; }
    PictureArea* pictureArea() const { return picture_; }

    // Called with each picture shown, for tests that compare it with a reference decoding.
    std::function<void(const ShownFrame&)> onFrameShown;

    // The message that ends the video early (its data could not be read), shown in a box; empty
    // when it ended normally. The box is shown by the caller once the window is closed.
    QString endProblem() const { return endProblem_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tick();
    void say(const QString& text);
    void applyVolume();
    void toggleFullScreen();
    void seekBy(double seconds);

    Playback& playback_;
    PictureArea* picture_;
    PositionBar* bar_;
    QLabel* message_;
    QTimer frameTimer_;
    QTimer messageTimer_;
    int volumeTenths_ = 10;
    bool muted_ = false;
    bool toldNoSound_ = false;
    QString endProblem_;
};

} // namespace player
