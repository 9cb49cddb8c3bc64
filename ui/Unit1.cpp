#include "ui/Unit1.hpp"

TForm1* Form1 = nullptr;

int FrameStep = 0;
int FrameIndex = 0;
bool AnimationOn = false;

// A folder that cannot be entered ends this at that step: the animation then stays off.
void TForm1::FormCreate(TObject*) {
    FrameStep = 5;
    flb1->SetDirectory("\\a");
    flb2->SetDirectory("\\mpeg\\li");
    AnimationOn = true;
    FrameIndex = -FrameStep;
}

void TForm1::Timer1Timer(TObject*) {}

void TForm1::Image2MouseMove(TObject*, TShiftState, int, int) {}

void TForm1::Label2MouseMove(TObject*, TShiftState, int, int) {}

void TForm1::Label2Click(TObject*) { Close(); }

void TForm1::Label1MouseMove(TObject*, TShiftState, int, int) {}

void TForm1::Image3MouseMove(TObject*, TShiftState, int, int) {}

void TForm1::Label1Click(TObject*) {}

void TForm1::DLBChange(TObject*) {}

void TForm1::Label3MouseMove(TObject*, TShiftState, int, int) {}

void TForm1::Label3Click(TObject*) {}

void TForm1::Label4MouseMove(TObject*, TShiftState, int, int) {}

void TForm1::Label4Click(TObject*) {}

void TForm1::Image1MouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
