// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

class QPainter;

// A transparent layer the size of `like`, for effects composited back onto it.
QImage blankLayer(const QImage& like);

// Blurs a premultiplied ARGB layer, each channel on its own, its border repeated outwards.
void blurLayer(QImage& layer, int radius);

// Elliptical glow with a Gaussian falloff that reaches zero exactly at the rim (rx, ry), so no
// edge ever shows. A larger `spread` concentrates the light towards the centre.
void paintGlow(QPainter& painter, QPointF centre, qreal rx, qreal ry, const QColor& colour,
               qreal spread = 2.4);
