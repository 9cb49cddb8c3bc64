// SPDX-License-Identifier: MIT
#pragma once

#include "platform/application.hpp"
#include "platform/directory_list_box.hpp"
#include "platform/events.hpp"
#include "platform/file_list_box.hpp"
#include "platform/form.hpp"
#include "platform/image.hpp"
#include "platform/label.hpp"
#include "platform/panel.hpp"
#include "platform/timer.hpp"

#include <optional>
#include <string>

// The program's one window: the artwork, the logo square, the four menu words and the panel
// that shows the credits card or the video browser.
class TForm1 : public TForm {
    Q_OBJECT
public:
    TFileListBox* flb1;
    TTimer* Timer1;
    TPanel* Panel2;
    TImage* Image2;
    TPanel* Panel1;
    TImage* Image1;
    TLabel* Label2;
    TLabel* Label1;
    TFileListBox* flb2;
    TPanel* Panel3;
    TImage* Image3;
    TDirectoryListBox* DLB;
    TLabel* Label3;
    TLabel* Label4;

    void FormCreate(TObject* Sender);
    void FormExpose(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Image2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Label2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Label2Click(TObject* Sender);
    void Label1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Image3MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Label1Click(TObject* Sender);
    void DLBChange(TObject* Sender);
    void Label3MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Label3Click(TObject* Sender);
    void Label4MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Label4Click(TObject* Sender);
    void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image1KeyDown(TObject* Sender, int& Key, TShiftState Shift);

    // Builds the layout (Unit1_layout.cpp) and gives the unit's variables their start values,
    // so each window starts as the program does, whatever an earlier window left.
    explicit TForm1(TApplication* Owner);
    ~TForm1() override; // clears Form1 when it is this window

private:
    static void startUnitVariables();
    void showFrameReportedOnce(int position);

    // The position a tick reached while the window could not be seen: no frame is read or drawn
    // then, and this one is shown when the window is exposed again.
    std::optional<int> frameBehind_;
    // The logo's frames are read ahead once, after the window is first seen: nothing then
    // competes with the start for the drive, and no tick waits for it.
    bool logoReadAhead_ = false;
};

extern TForm1* Form1;

// What VIEW and HIDE do, for a screen reader.
inline constexpr const char* ViewDescription =
    "Shows the video browser in place of the credits card.";
inline constexpr const char* HideDescription =
    "Hides the video browser and shows the credits card again.";

// The animation state, for the whole run.
extern int FrameStep;
extern int FrameIndex;
extern bool AnimationOn;

// The entry of the video list that PLAY is looking at, and the last command started as one
// line (for tests and debugging; no message shows it).
extern int PlayIndex;
extern std::string CommandBuffer;
