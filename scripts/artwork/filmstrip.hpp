// SPDX-License-Identifier: MIT
#pragma once

#include <QPointF>

class QImage;

// Paints a film strip lying on the floor of the scene and receding towards `vanish` on the
// horizon, into a transparent layer at `scale` device pixels per scene pixel.
void paintFilmStrip(QImage& layer, qreal scale, QPointF vanish);
