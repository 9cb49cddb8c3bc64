// SPDX-License-Identifier: MIT
#include "player/player_window.hpp"

#include "player/position_bar.hpp"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace player {

namespace {

constexpr double SeekStep = 10.0; // seconds, Left and Right
// How long a message stays over the picture; each call to say restarts the single-shot timer, so
// the newest message gets the full time.
constexpr int MessageMilliseconds = 2500;

} // namespace

// A file with sound only has an empty display size, so 16:9 is used instead and pictureRect still
// has an aspect ratio to fit.
PictureArea::PictureArea(QSize displaySize, QWidget* parent)
    : QWidget(parent), displaySize_(displaySize.isValid() ? displaySize : QSize(16, 9)) {
    setObjectName(QStringLiteral("picture"));
    setAccessibleName(QStringLiteral("Video"));
    // paintEvent covers every pixel, with bars and then the picture or black, so Qt need not clear
    // the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 36);
}

void PictureArea::setPicture(QImage picture) {
    picture_ = std::move(picture);
    // Only the picture's rectangle is repainted, since the bars around it do not change with a new
    // picture.
    update(pictureRect());
}

QRect PictureArea::pictureRect() const {
    // For example, 16:9 in an 800x600 area fits as 800x450 and is placed at (0, 75), leaving
    // 75-pixel bars above and below.
    const QSize fitted = displaySize_.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void PictureArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect target = pictureRect();
    // Black bars around the picture, never a stretched picture.
    const QRegion around = QRegion(rect()).subtracted(target);
    // Subtracting the picture from the whole area leaves the bars as separate rectangles, filled
    // one by one.
    for (const QRect& part : around)
        painter.fillRect(part, Qt::black);
    if (picture_.isNull()) {
        // Until the first picture arrives, the picture's place is black as well.
        painter.fillRect(target, Qt::black);
        return;
    }
    // Pictures arrive scaled to this size; one that does not (the window was just resized) is
    // scaled here, smoothly, until the next one.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture_);
}

void PictureArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The window answers this by telling the playback the new size to scale pictures to.
    emit resized();
}

void PictureArea::mouseDoubleClickEvent(QMouseEvent*) {
    emit doubleClicked();
}

// The playback is held by reference, so it must outlive the window. The message label is a child
// of the picture area rather than of the layout, so it floats over the picture.
PlayerWindow::PlayerWindow(Playback& playback, const QString& title)
    : playback_(playback), picture_(new PictureArea(playback.displaySize(), this)),
      bar_(new PositionBar(this)), message_(new QLabel(picture_)) {
    setObjectName(QStringLiteral("player"));
    setWindowTitle(title);
    setAccessibleName(title);
    setAccessibleDescription(QStringLiteral(
        "Video player. Space pauses, Left and Right go back and forward 10 seconds, Up and Down "
        "change the volume, M mutes, F shows it full screen, Escape closes it."));
    QPalette dark = palette();
    dark.setColor(QPalette::Window, Qt::black);
    setPalette(dark);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 gives all spare height to the picture, while the bar keeps its fixed height.
    layout->addWidget(picture_, 1);
    layout->addWidget(bar_);

    message_->setObjectName(QStringLiteral("message"));
    message_->setAccessibleName(QStringLiteral("Player message"));
    message_->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: rgba(0, 0, 0, 160); padding: 4px 8px; }"));
    message_->hide();
    messageTimer_.setSingleShot(true);
    connect(&messageTimer_, &QTimer::timeout, message_, &QWidget::hide);

    connect(bar_, &PositionBar::seekRequested, this, [this](double seconds) {
        playback_.seek(seconds);
        // The bar shows the requested place at once instead of the old position until the next
        // tick.
        bar_->show(seconds, playback_.duration());
    });
    connect(picture_, &PictureArea::doubleClicked, this, &PlayerWindow::toggleFullScreen);
    // Pictures are scaled once, on the picture thread, to the size they are shown at.
    connect(picture_, &PictureArea::resized, this, [this] {
        // Pictures are asked for in device pixels. For example, an 800x450 rectangle at ratio 2
        // asks for 1600x900.
        playback_.setTargetSize(picture_->pictureRect().size() * devicePixelRatio());
    });
    frameTimer_.setTimerType(Qt::PreciseTimer);
    // Single-shot, because each tick starts it again with the delay to the next picture. Starting
    // it with 0 runs the first tick as soon as the event loop does.
    frameTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, &PlayerWindow::tick);
    frameTimer_.start(0);
}

void PlayerWindow::tick() {
    if (auto frame = playback_.nextFrame()) {
        // The hook runs before the picture is moved into the area, which leaves frame->picture
        // empty.
        if (onFrameShown)
            onFrameShown(*frame);
        picture_->setPicture(std::move(frame->picture));
    }
    bar_->show(playback_.position(), playback_.duration());
    // The sound problem is polled on each tick until one is reported. toldNoSound_ keeps it from
    // being said twice.
    if (!toldNoSound_ && playback_.hasSound()) {
        const std::string problem = playback_.soundProblem();
        if (!problem.empty()) {
            toldNoSound_ = true;
            say(QStringLiteral("No sound: %1.").arg(QString::fromStdString(problem)));
        }
    }
    if (playback_.finished()) {
        // The read problem is kept for the caller to show after close.
        const std::string problem = playback_.readProblem();
        if (!problem.empty())
            endProblem_ = QStringLiteral("The video stopped early: its data could not be read "
                                         "(%1). Was the disc or stick taken out?")
                              .arg(QString::fromStdString(problem));
        close();
        return;
    }
    // secondsToNextFrame lies in [0.001, 0.02], so the delay is 1 to 20 ms. For example, 0.0167
    // truncates to 16.
    frameTimer_.start(static_cast<int>(playback_.secondsToNextFrame() * 1000));
}

void PlayerWindow::say(const QString& text) {
    message_->setText(text);
    message_->adjustSize();
    message_->move(8, 8);
    message_->show();
    message_->raise();
    messageTimer_.start(MessageMilliseconds);
}

void PlayerWindow::applyVolume() {
    // With volumeTenths_ at 7 this sets 0.7 and says "Volume 70%". Muting leaves volumeTenths_
    // untouched, so unmuting restores it.
    playback_.setVolume(muted_ ? 0.0 : volumeTenths_ / 10.0);
    say(muted_ ? QStringLiteral("Muted") : QStringLiteral("Volume %1%").arg(volumeTenths_ * 10));
}

void PlayerWindow::toggleFullScreen() {
    // XOR flips only the full-screen bit and keeps others, such as maximized.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void PlayerWindow::seekBy(double seconds) {
    // Going back clamps at 0, so Left at 4 s goes to 0. At 95 s of 100, Right does nothing. With
    // an unknown duration of 0, there is no upper check.
    const double target = std::max(0.0, playback_.position() + seconds);
    if (playback_.duration() > 0 && target >= playback_.duration())
        return; // past the end: nothing to go to
    playback_.seek(target);
    bar_->show(target, playback_.duration());
}

void PlayerWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
        playback_.setPaused(!playback_.paused());
        // paused is read after being set, so the message says the new state.
        say(playback_.paused() ? QStringLiteral("Paused") : QStringLiteral("Playing"));
        break;
    case Qt::Key_Left:
        seekBy(-SeekStep);
        break;
    case Qt::Key_Right:
        seekBy(SeekStep);
        break;
    case Qt::Key_Up:
        volumeTenths_ = std::min(volumeTenths_ + 1, 10);
        // Changing the volume also ends muting.
        muted_ = false;
        applyVolume();
        break;
    case Qt::Key_Down:
        volumeTenths_ = std::max(volumeTenths_ - 1, 0);
        muted_ = false;
        applyVolume();
        break;
    case Qt::Key_M:
        muted_ = !muted_;
        applyVolume();
        break;
    case Qt::Key_F:
        toggleFullScreen();
        break;
    case Qt::Key_Escape:
    case Qt::Key_Q:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace player
