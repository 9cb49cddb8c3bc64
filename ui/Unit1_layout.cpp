// SPDX-License-Identifier: MIT
// The window's layout: every control with its place, size, look and event bindings, in creation
// order. Later controls lie above earlier ones.
#include "ui/Unit1.hpp"

#include "core/disc_layout.hpp"

#include "platform/picture.hpp"
#include "ui/carried_font.hpp"
#include "ui/disc_artwork.hpp"

#include <QFont>

namespace {

// The family is the installed face with Arial's metrics and a true bold, or plain "Arial". The
// 13-pixel bold size is set in pixels, so it does not scale with the screen's DPI.
QFont menuWordFont() {
    QFont font(arialMetricFamily());
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

// Every word starts gray, the colour Image2MouseMove restores, and takes a tab stop so the
// keyboard can reach it. The caller binds the click and hover handlers.
TLabel* menuWord(QWidget* parent, int left, int top, const QString& caption, const QFont& font) {
    auto* label = new TLabel(parent);
    label->move(left, top);
    label->SetFont(font);
    label->SetFontColor(clGray);
    label->SetCaption(caption);
    label->SetTabStop(true);
    return label;
}

} // namespace

TForm1::TForm1(TApplication* Owner) : TForm(Owner) {
    startUnitVariables();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Owner->Title); // the caption bar is never shown; the task bar shows the title
    SetBorderStyle(TFormBorderStyle::bsNone);
    // The client size equals Panel2's geometry, which fills the window with alClient. Image2 sits
    // at 5,5 inside Panel2's client, at 447 x 337.
    SetClientSize(461, 351);
    SetPosition(TPosition::poScreenCenter);
    // This is the base font for the window; the four menu words replace it with menuWordFont.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    // FormExpose reads the logo frames ahead on the first exposure. It then shows a frame that a
    // tick held back while the window could not be seen.
    OnCreate = handler(this, &TForm1::FormCreate);
    OnExpose = handler(this, &TForm1::FormExpose);

    Panel2 = new TPanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, 0, 461, 351);
    setAlign(Panel2, TAlign::alClient);
    Panel2->SetBevelInner(TBevelCut::bvLowered);
    Panel2->SetBevelWidth(1);
    Panel2->SetBorderWidth(3);
    Panel2->SetBorderStyle(TBorderStyle::bsSingle);
    Panel2->SetCaption(QStringLiteral("Panel2"));

    Image2 = new TImage(Panel2->client());
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(5, 5, 447, 337);
    Image2->SetPicture(loadArtwork(QStringLiteral(":/assets/background.bmp"), "bmp"));
    // A move over the background turns all four words gray again. A word's lime hover therefore
    // lasts until the pointer leaves it for the artwork.
    Image2->OnMouseMove = handler(this, &TForm1::Image2MouseMove);

    // One font for the four words: finding the family asks the font database.
    const QFont words = menuWordFont();
    // The words lie above Image2 because they are created after it, so they get their own moves.
    // From top to bottom they are CD (175), VIEW (215), PLAY (260) and EXIT (300), the order the
    // tab chain follows.
    Label2 = menuWord(Panel2->client(), 389, 300, QStringLiteral("EXIT"), words);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->OnClick = handler(this, &TForm1::Label2Click);
    Label2->OnMouseMove = handler(this, &TForm1::Label2MouseMove);
    Label2->SetCancel(true); // the window has no close button: Escape ends it as EXIT does
    Label2->setAccessibleDescription(QStringLiteral("Ends the program."));

    Label1 = menuWord(Panel2->client(), 387, 260, QStringLiteral("PLAY"), words);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->OnClick = handler(this, &TForm1::Label1Click);
    Label1->OnMouseMove = handler(this, &TForm1::Label1MouseMove);
    Label1->setAccessibleDescription(
        QStringLiteral("Plays the video chosen in the browser. Open the browser with VIEW and "
                       "choose a video first."));

    Label3 = menuWord(Panel2->client(), 387, 215, QStringLiteral("VIEW"), words);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->OnClick = handler(this, &TForm1::Label3Click);
    Label3->OnMouseMove = handler(this, &TForm1::Label3MouseMove);
    Label3->setAccessibleDescription(QString::fromUtf8(ViewDescription));

    Label4 = menuWord(Panel2->client(), 392, 175, QStringLiteral("CD"), words);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->OnClick = handler(this, &TForm1::Label4Click);
    Label4->OnMouseMove = handler(this, &TForm1::Label4MouseMove);
    Label4->setAccessibleDescription(QStringLiteral("Opens the disc in the file manager."));

    // The black 105 x 105 square is at 8,8; Image1 fills it and centres each frame, so a smaller
    // frame shows a black border.
    Panel1 = new TPanel(Panel2->client());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 105, 105);
    Panel1->SetBevelOuter(TBevelCut::bvNone);
    Panel1->SetColor(clBlack);
    Panel1->SetCaption(QStringLiteral("Panel1"));

    Image1 = new TImage(Panel1->client());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 105, 105);
    Image1->SetCenter(true);
    Image1->SetHint(QStringLiteral("Left-->Slow down; Right-->Speed up ..."));
    Image1->SetShowHint(true);
    Image1->setAccessibleName(QStringLiteral("Logo"));
    Image1->setAccessibleDescription(
        QStringLiteral("The animated logo. Left click, minus, Left or Down slows it down; right "
                       "click, plus, Right or Up speeds it up."));
    // The tab stop lets Image1 take focus, which Image1KeyDown needs before the arrow and plus or
    // minus keys can change the speed.
    Image1->SetTabStop(true);
    Image1->OnMouseDown = handler(this, &TForm1::Image1MouseDown);
    Image1->OnKeyDown = handler(this, &TForm1::Image1KeyDown);

    // Panel3 shows the credits card at 22,134 (129 x 184). openBrowser hides it and shows DLB and
    // flb2 over about the same area; closeBrowser reverses this.
    Panel3 = new TPanel(Panel2->client());
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(22, 134, 129, 184);
    Panel3->SetBevelOuter(TBevelCut::bvNone);
    Panel3->SetCaption(QStringLiteral("Panel3"));

    Image3 = new TImage(Panel3->client());
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(0, 0, 129, 184);
    Image3->SetAlign(TAlign::alClient);
    Image3->SetPicture(loadArtwork(QStringLiteral(":/assets/credits.bmp"), "bmp"));
    Image3->setAccessibleName(QStringLiteral("Credits"));
    Image3->setAccessibleDescription(builtInCreditsText()); // the disc's own replaces it
    // Just moving the pointer onto the card swaps it for the browser, with no click.
    Image3->OnMouseMove = handler(this, &TForm1::Image3MouseMove);

    // DLB starts hidden. Each change of folder calls DLBChange, which points flb2 at the new
    // folder; a failure there is reported as FolderUnreadable.
    DLB = new TDirectoryListBox(Panel2->client(), Owner->Disc());
    DLB->setObjectName(QStringLiteral("DLB"));
    DLB->setGeometry(24, 120, 129, 33);
    DLB->SetItemHeight(16);
    DLB->setAccessibleName(QStringLiteral("Folders"));
    DLB->hide();
    DLB->OnChange = handler(this, &TForm1::DLBChange);

    // flb1 is never shown. Its entries, filtered by LogoMask, are the frame list: showFrame and
    // readLogoAhead index it by position, and FormCreate points it at the logo folder.
    flb1 = new TFileListBox(this, Owner->Disc());
    flb1->setObjectName(QStringLiteral("flb1"));
    flb1->setGeometry(280, 32, 145, 97);
    flb1->SetItemHeight(13);
    flb1->SetMask(std::string(core::layout::LogoMask));
    flb1->hide();

    // flb2 lists the videos that match VideoMask. Label1Click plays each selected entry from
    // flb2's current folder.
    flb2 = new TFileListBox(this, Owner->Disc());
    flb2->setObjectName(QStringLiteral("flb2"));
    flb2->setGeometry(24, 160, 129, 169);
    flb2->SetColor(clTeal);
    flb2->SetItemHeight(13);
    flb2->SetMask(std::string(core::layout::VideoMask));
    flb2->setAccessibleName(QStringLiteral("Videos"));
    flb2->OnDblClick = handler(this, &TForm1::Label1Click); // plays, as PLAY does
    flb2->hide();
    DLB->SetShownFiles(flb2);

    // Tab order: the words top to bottom, with the browser's lists (while shown) between VIEW,
    // which opens them, and PLAY, which plays their choice; then the logo, the least used.
    setTabOrder(Label4, Label3);
    setTabOrder(Label3, DLB);
    setTabOrder(DLB, flb2);
    setTabOrder(flb2, Label1);
    setTabOrder(Label1, Label2);
    setTabOrder(Label2, Image1);

    // The timer is created last and already enabled. AnimationOn, which core::tick receives, stays
    // false from startUnitVariables until FormCreate has set both folders.
    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->SetInterval(core::layout::TickMilliseconds);
    Timer1->SetEnabled(true);
    Timer1->OnTimer = handler(this, &TForm1::Timer1Timer);
}
