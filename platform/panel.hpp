// SPDX-License-Identifier: MIT
#pragma once

#include "platform/colors.hpp"

#include <QWidget>

enum class TBevelCut { bvNone, bvLowered, bvRaised };
enum class TBorderStyle { bsNone, bsSingle };

// A panel: a single border drawn as a 2-pixel sunken client edge, then inside it the outer
// bevel, the border in the panel colour, the inner bevel, and the caption centred. Children go
// into client(), the area inside the client edge.
class TPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent);

    QWidget* client() const;

    void SetBevelOuter(TBevelCut cut);
    void SetBevelInner(TBevelCut cut);
    void SetBevelWidth(int width);
    void SetBorderWidth(int width);
    void SetBorderStyle(TBorderStyle style);
    void SetColor(const TColor& color);
    void SetCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Client;
    Client* client_;
    TBorderStyle borderStyle_ = TBorderStyle::bsNone;
};
