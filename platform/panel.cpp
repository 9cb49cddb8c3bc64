// SPDX-License-Identifier: MIT
#include "platform/panel.hpp"

#include <QPainter>
#include <optional>

namespace {

constexpr int ClientEdge = 2;

// Draws `width` rings of a 3-D frame and shrinks `rect` by them.
void frame3D(QPainter& painter, QRect& rect, const QColor& topLeft, const QColor& bottomRight,
             int width) {
    for (int i = 0; i < width; ++i) {
        painter.setPen(topLeft);
        painter.drawLine(rect.left(), rect.bottom(), rect.left(), rect.top());
        painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
        painter.setPen(bottomRight);
        painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        painter.drawLine(rect.right(), rect.bottom(), rect.left(), rect.bottom());
        rect.adjust(1, 1, -1, -1);
    }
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
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPalette& pal = palette();
        const QColor face = color.value_or(pal.color(QPalette::Button));
        painter.fillRect(rect(), face);
        QRect r = rect();
        bevel(painter, r, outer);
        frame3D(painter, r, face, face, borderWidth);
        bevel(painter, r, inner);
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, caption);
    }

private:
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
