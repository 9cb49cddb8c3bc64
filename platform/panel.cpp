// SPDX-License-Identifier: MIT
#include "platform/panel.hpp"

#include "platform/image.hpp"

#include <QPaintEvent>
#include <QPainter>
#include <optional>

namespace {

constexpr int ClientEdge = 2;

// Draws `width` rings of a 3-D frame and shrinks `rect` by them: each side a filled strip,
// the bottom-right colour over the two corners it shares with the top-left one.
void frame3D(QPainter& painter, QRect& rect, const QColor& topLeft, const QColor& bottomRight,
             int width) {
    if (width <= 0)
        return;
    const QRect outer = rect;
    painter.fillRect(outer.left(), outer.top(), width, outer.height(), topLeft);
    painter.fillRect(outer.left(), outer.top(), outer.width(), width, topLeft);
    for (int i = 0; i < width; ++i) { // the diagonal corners of each ring are bottom-right's
        painter.fillRect(outer.right() - i, outer.top() + i, 1, outer.height() - 2 * i,
                         bottomRight);
        painter.fillRect(outer.left() + i, outer.bottom() - i, outer.width() - 2 * i, 1,
                         bottomRight);
    }
    rect.adjust(width, width, -width, -width);
}

// Whether a caption centred in `area` can be seen anywhere in `visible`. Decided without the
// font, whose look-up (with fontconfig's fallback search) is a large part of start-up: one
// line of text lies well within a band two ems a character wide and four ems high.
bool captionMayShow(const QRegion& visible, const QRect& area, const QString& caption,
                    const QFont& font) {
    const qreal em = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72;
    const int width = qCeil(2 * em * caption.size()), height = qCeil(4 * em);
    const QRect band(area.center().x() - width / 2, area.center().y() - height / 2, width, height);
    return visible.intersects(band.intersected(area));
}

} // namespace

class TPanel::Client : public QWidget {
public:
    explicit Client(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    TBevelCut outer = TBevelCut::bvRaised;
    TBevelCut inner = TBevelCut::bvNone;
    int bevelWidth = 1;
    int borderWidth = 0;
    std::optional<QColor> color; // the system button face unless set
    QString caption;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QPalette& pal = palette();
        const QColor face = color.value_or(pal.color(QPalette::Button));
        painter.fillRect(rect(), face);
        QRect r = rect();
        bevel(painter, r, outer);
        frame3D(painter, r, face, face, borderWidth);
        bevel(painter, r, inner);
        const QColor ink = pal.color(QPalette::WindowText);
        // Text in the face colour draws nothing, and under opaque children nothing is seen.
        if (caption.isEmpty() || (ink == face && ink.alpha() == 255) ||
            !captionMayShow(event->region() - coveredByChildren(), rect(), caption, font()))
            return;
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignCenter, caption);
    }

private:
    // What visible children paint over entirely: opaque ones, and images' pictures.
    QRegion coveredByChildren() const {
        QRegion covered;
        for (QObject* object : children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (!child || child->isHidden())
                continue;
            if (auto* image = qobject_cast<TImage*>(child))
                covered += image->PictureArea().translated(child->pos());
            else if (child->testAttribute(Qt::WA_OpaquePaintEvent))
                covered += child->geometry();
        }
        return covered;
    }

    void bevel(QPainter& painter, QRect& r, TBevelCut cut) const {
        if (cut == TBevelCut::bvNone)
            return;
        const QColor light = palette().color(QPalette::Light);
        const QColor shadow = palette().color(QPalette::Dark);
        if (cut == TBevelCut::bvRaised)
            frame3D(painter, r, light, shadow, bevelWidth);
        else
            frame3D(painter, r, shadow, light, bevelWidth);
    }
};

TPanel::TPanel(QWidget* parent) : QWidget(parent), client_(new Client(this)) {
    // The edge and the client cover every pixel: what lies beneath never needs repainting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QWidget* TPanel::client() const {
    return client_;
}

void TPanel::SetBevelOuter(TBevelCut cut) {
    client_->outer = cut;
    client_->update();
}

void TPanel::SetBevelInner(TBevelCut cut) {
    client_->inner = cut;
    client_->update();
}

void TPanel::SetBevelWidth(int width) {
    client_->bevelWidth = width;
    client_->update();
}

void TPanel::SetBorderWidth(int width) {
    client_->borderWidth = width;
    client_->update();
}

void TPanel::SetBorderStyle(TBorderStyle style) {
    borderStyle_ = style;
    resizeEvent(nullptr);
    update();
}

void TPanel::SetColor(const TColor& color) {
    client_->color = color;
    client_->update();
}

void TPanel::SetCaption(const QString& caption) {
    client_->caption = caption;
    client_->update();
}

void TPanel::resizeEvent(QResizeEvent*) {
    const int edge = borderStyle_ == TBorderStyle::bsSingle ? ClientEdge : 0;
    client_->setGeometry(rect().adjusted(edge, edge, -edge, -edge));
}

void TPanel::paintEvent(QPaintEvent*) {
    if (borderStyle_ != TBorderStyle::bsSingle)
        return;
    // The sunken client edge: shadow over dark shadow at top-left, highlight over face below.
    QPainter painter(this);
    const QPalette& pal = palette();
    QRect r = rect();
    frame3D(painter, r, pal.color(QPalette::Dark), pal.color(QPalette::Light), 1);
    frame3D(painter, r, pal.color(QPalette::Shadow), pal.color(QPalette::Button), 1);
}
