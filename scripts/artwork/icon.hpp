// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

// The program's mark, a gold disc with a play triangle, at `size` x `size` on a transparent
// ground.
QImage paintIcon(int size);
