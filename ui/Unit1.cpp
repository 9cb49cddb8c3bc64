#include "ui/Unit1.hpp"

#include "core/animation.hpp"
#include "core/io_error.hpp"

#include <string>

TForm1* Form1 = nullptr;

int FrameStep = 0;
int FrameIndex = 0;
bool AnimationOn = false;

// A frame that cannot be shown is reported once a run: the cycle goes on with the frames that
// load, and a box every 100 ms would make the window unusable.
static bool FrameFailureReported = false;

namespace {

// The frame at `position` of the frame list, from "\a" on the disc, into the logo square.
void showFrame(TForm1& form, int position) {
    const auto folder = form.Owner()->Disc().resolve("\\a");
    if (position < 0 || position >= form.flb1->Count())
        throw core::IoError("Cannot show frame " + std::to_string(position) + " from", folder,
                            "the folder holds " + std::to_string(form.flb1->Count()) +
                                " pictures (*.bmp)");
    form.Image1->LoadPictureFromFile(folder / form.flb1->Item(position));
}

core::PressButton pressButton(TMouseButton button) {
    switch (button) {
    case TMouseButton::mbLeft:
        return core::PressButton::Left;
    case TMouseButton::mbRight:
        return core::PressButton::Right;
    default:
        return core::PressButton::Middle;
    }
}

} // namespace

// A folder that cannot be entered ends this at that step: the animation then stays off.
void TForm1::FormCreate(TObject*) {
    FrameStep = 5;
    flb1->SetDirectory("\\a");
    flb2->SetDirectory("\\mpeg\\li");
    AnimationOn = true;
    FrameIndex = -FrameStep;
}

void TForm1::Timer1Timer(TObject*) {
    try {
        core::tick(FrameIndex, FrameStep, AnimationOn, [this](int at) { showFrame(*this, at); });
    } catch (const std::exception&) {
        if (FrameFailureReported)
            return;
        FrameFailureReported = true;
        throw;
    }
}

void TForm1::Image2MouseMove(TObject*, TShiftState, int, int) {
    Label1->SetFontColor(clGray);
    Label2->SetFontColor(clGray);
    Label3->SetFontColor(clGray);
    Label4->SetFontColor(clGray);
}

void TForm1::Label2MouseMove(TObject*, TShiftState, int, int) {
    Label2->SetFontColor(clLime);
}

void TForm1::Label2Click(TObject*) {
    Close();
}

void TForm1::Label1MouseMove(TObject*, TShiftState, int, int) {
    Label1->SetFontColor(clLime);
}

void TForm1::Image3MouseMove(TObject*, TShiftState, int, int) {}

void TForm1::Label1Click(TObject*) {}

void TForm1::DLBChange(TObject*) {}

void TForm1::Label3MouseMove(TObject*, TShiftState, int, int) {
    Label3->SetFontColor(clLime);
}

void TForm1::Label3Click(TObject*) {}

void TForm1::Label4MouseMove(TObject*, TShiftState, int, int) {
    Label4->SetFontColor(clLime);
}

void TForm1::Label4Click(TObject*) {}

void TForm1::Image1MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    core::press(FrameStep, FrameIndex, pressButton(Button));
}
