// SPDX-License-Identifier: MIT
#pragma once

#include "platform/events.hpp"

#include <QWidget>

class TApplication;

enum class TFormBorderStyle { bsNone, bsSizeable };
enum class TPosition { poDesigned, poScreenCenter };

// A top-level window of fixed client size. With border style none it has no frame, caption bar
// or system menu, so the user cannot move, resize or minimise it.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(TApplication* owner);

    TApplication* Owner() const { return owner_; }

    void SetBorderStyle(TFormBorderStyle style);
    void SetClientSize(int width, int height);
    void SetPosition(TPosition position) { position_ = position; }

    void Close() { close(); }

    // Centred on the screen holding the pointer when first called (where the user is looking),
    // before the first show or before a box is centred over the form; later calls keep that.
    void Place();

    TNotifyEvent OnCreate;
    void DoCreate();

    // Whether any of the window can be seen now: not hidden, minimised or on another desktop.
    bool Exposed() const;
    // Raised each time the window goes from unseen to exposed, before it is painted.
    TNotifyEvent OnExpose;

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TApplication* owner_;
    TPosition position_ = TPosition::poDesigned;
    bool placed_ = false;
    bool wasExposed_ = false;
};
