// SPDX-License-Identifier: MIT
#pragma once

#include <QRectF>

class QImage;

// Letters the three-line title in gold, each line stretched to the width of `area`, with a dark
// rim, a drop shadow and a faint warm glow. `scale` is device pixels per scene pixel.
void paintTitle(QImage& canvas, qreal scale, const QRectF& area);
