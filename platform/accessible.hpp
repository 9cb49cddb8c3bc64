// SPDX-License-Identifier: MIT
#pragma once

// Makes the controls layer readable by screen readers: a label that is a tab stop is a push
// button named by its caption whose press action clicks it, an image is a picture described by
// its hint, and a form or panel exposes only the children that can be seen. Installed once;
// every form calls it.
void installAccessibility();
