// SPDX-License-Identifier: MIT
#include "ui/Unit1.hpp"

#include "core/animation.hpp"
#include "core/carried_runtime.hpp"
#include "core/disc_layout.hpp"
#include "core/io_error.hpp"
#include "core/launch_command.hpp"
#include "core/panel_state.hpp"
#include "core/process_launch.hpp"
#include "core/read_ahead.hpp"
#include "core/script_start.hpp"
#include "core/viewer_error.hpp"
#include "platform/exit_watch.hpp"
#include "platform/picture.hpp"

#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

TForm1* Form1 = nullptr;

int FrameStep = 0;
int FrameIndex = 0;
bool AnimationOn = false;

int PlayIndex = 0;
std::string CommandBuffer;

// A frame that cannot be shown is reported once a run: the cycle goes on with the frames that
// load, and a box every 100 ms would make the window unusable.
static bool FrameFailureReported = false;

void TForm1::startUnitVariables() {
    FrameStep = 0;
    FrameIndex = 0;
    AnimationOn = false;
    PlayIndex = 0;
    CommandBuffer.clear();
    FrameFailureReported = false;
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

namespace {

// What a viewer is told first when a step fails; the failure's own message follows as detail.
constexpr const char* LogoMissing = "The disc's logo pictures are missing.";
constexpr const char* VideosMissing = "The disc's videos are missing.";
constexpr const char* LogoDamaged = "One of the disc's logo pictures cannot be shown.";
constexpr const char* FolderUnreadable = "This folder on the disc cannot be opened.";
constexpr const char* NoVideoPlayer = "This computer has no program set up to play MPEG videos.";
constexpr const char* VideoGone = "The chosen video is no longer on the disc.";
constexpr const char* NoFileManager = "This computer has no program set up to open folders.";
constexpr const char* VideoNotPlayed = "The program set up to play MPEG videos could not play it.";
constexpr const char* PlayerFailed = "The disc's player could not play the video.";
constexpr const char* DiscNotOpened = "The program set up to open folders could not open the disc.";

// Runs `step`; a failure it raises goes on in `words`, with its own message as the detail.
template <typename Step> void saying(const char* words, Step step) {
    try {
        step();
    } catch (const core::ViewerError&) {
        throw;
    } catch (const std::exception& e) {
        throw core::ViewerError(words, e.what());
    }
}

// The frame at `position` of the frame list, from "\a" on the disc, into the logo square.
void showFrame(TForm1& form, int position) {
    const auto folder = form.Owner()->Disc().resolve(core::layout::LogoFolder, core::Entry::Folder);
    if (position < 0 || position >= form.flb1->Count())
        throw core::IoError("Cannot show frame " + std::to_string(position) + " from", folder,
                            "the folder holds " + std::to_string(form.flb1->Count()) +
                                " pictures (" + std::string(core::layout::LogoMask) + ")");
    form.Image1->LoadPictureFromFile(folder / form.flb1->Item(position));
}

// Every frame, in list order, which is the order the maker lays them out on a disc.
void readLogoAhead(TForm1& form) {
    std::vector<std::filesystem::path> frames;
    try {
        const auto folder =
            form.Owner()->Disc().resolve(core::layout::LogoFolder, core::Entry::Folder);
        for (int i = 0; i < form.flb1->Count(); ++i)
            frames.push_back(folder / form.flb1->Item(i));
    } catch (const std::exception&) {
        return; // the ticks meet the same failure and report it
    }
    core::readAhead(frames, MaxPictureBytes);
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

// Escape goes back one step: from the browser to the card, and from the card out of the
// program.
void openBrowser(TForm1& form) {
    form.Panel3->setVisible(false);
    form.flb2->setVisible(true);
    form.DLB->setVisible(true);
    form.Label3->SetCaption(QString::fromUtf8(core::BrowserCaption));
    form.Label3->setAccessibleDescription(QString::fromUtf8(HideDescription));
    form.Label2->SetCancel(false);
    form.Label3->SetCancel(true);
}

// The focus in a list that goes out of sight goes to VIEW, which brings the list back.
void closeBrowser(TForm1& form) {
    const bool inLists = form.DLB->hasFocus() || form.flb2->hasFocus();
    form.Panel3->setVisible(true);
    form.flb2->setVisible(false);
    form.DLB->setVisible(false);
    form.Label3->SetCaption(QString::fromUtf8(core::CardCaption));
    form.Label3->setAccessibleDescription(QString::fromUtf8(ViewDescription));
    form.Label3->SetCancel(false);
    form.Label2->SetCancel(true);
    if (inLists)
        form.Label3->setFocus(Qt::OtherFocusReason);
}

// The desktop's default application for `target`, through xdg-open. It tells its own failures
// only by its exit status, which arrives later: then a failure is shown in `noProgram` (no
// program set up) or `failed` words, after `before`, what led here.
void openWithDesktop(TForm1& form, const std::filesystem::path& target, const char* noProgram,
                     const char* failed, const std::string& before = {}) {
    const core::LaunchCommand command =
        core::openCommand(target, form.Owner()->Disc().currentDirectory());
    CommandBuffer = command.text();
    new ExitWatch(&form, core::startWatched(command), [=](int status) {
        if (auto failure = core::openerFailure(target, status))
            throw core::ViewerError(failure->noProgram ? noProgram : failed,
                                    before + failure->reason);
    });
}

// The disc's player with the video, on the libraries the disc's program started with, watched: a
// player that finds nothing to play it with, fails or crashes is told in plain words when it
// ends, while the window goes on meanwhile.
// CommandBuffer keeps the line started; no message shows it (a failure names the program and the
// reason, which is what a user can act on): it is for tests and for anyone using a debugger.
void playWithDiscPlayer(TForm1& form, const core::LaunchCommand& player,
                        const std::filesystem::path& video) {
    const core::LaunchCommand command = core::runnableCommand(core::onProgramLibraries(player));
    CommandBuffer = command.text();
    new ExitWatch(&form, core::startWatched(command), [=](int status) {
        if (auto failure = core::playerFailure(player.program, video, status))
            throw core::ViewerError(failure->noProgram ? NoVideoPlayer : PlayerFailed,
                                    failure->reason);
    });
}

// The disc's player with the video (a script on a medium without execute bits through its
// interpreter); when it is missing or cannot run on this system, the desktop's default
// application for the video instead.
void playVideo(TForm1& form, const std::filesystem::path& folder, const std::string& file) {
    core::Disc& disc = form.Owner()->Disc();
    saying(VideoGone, [&] { core::checkVideo(disc, folder / file); });
    std::string playerFailure;
    try {
        playWithDiscPlayer(form, core::playerCommand(disc, folder, file), folder / file);
        return;
    } catch (const core::IoError& e) {
        playerFailure = e.what();
    }
    try {
        openWithDesktop(form, folder / file, NoVideoPlayer, VideoNotPlayed, playerFailure + "\n");
    } catch (const core::IoError& e) {
        throw core::ViewerError(NoVideoPlayer, playerFailure + "\n" + e.what());
    }
}

} // namespace

// A folder that cannot be entered ends this at that step: the animation then stays off.
void TForm1::FormCreate(TObject*) {
    FrameStep = core::layout::StartFrameStep;
    saying(LogoMissing, [this] { flb1->SetDirectory(std::string(core::layout::LogoFolder)); });
    saying(VideosMissing,
           [this] { flb2->SetDirectory(std::string(core::layout::FirstVideoFolder)); });
    AnimationOn = true;
    FrameIndex = -FrameStep;
}

void TForm1::Timer1Timer(TObject*) {
    core::tick(FrameIndex, FrameStep, AnimationOn, [this](int at) {
        if (Exposed()) {
            frameBehind_.reset();
            showFrameReportedOnce(at);
        } else {
            frameBehind_ = at;
        }
    });
}

void TForm1::FormExpose(TObject*) {
    if (!std::exchange(logoReadAhead_, true))
        readLogoAhead(*this);
    if (const auto at = std::exchange(frameBehind_, std::nullopt))
        showFrameReportedOnce(*at);
}

void TForm1::showFrameReportedOnce(int position) {
    try {
        saying(LogoDamaged, [&] { showFrame(*this, position); });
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

void TForm1::Image3MouseMove(TObject*, TShiftState, int, int) {
    openBrowser(*this);
}

// Plays the selected video from the folder its name was read from, then shows the card again;
// a player that cannot be started is reported after the card is back.
void TForm1::Label1Click(TObject*) {
    const int n = flb2->Count();
    if (n == 0)
        return;
    for (PlayIndex = 0; PlayIndex < n; ++PlayIndex) {
        if (!flb2->Selected(PlayIndex))
            continue;
        std::exception_ptr failure;
        try {
            playVideo(*this, flb2->Directory(), flb2->Item(PlayIndex));
        } catch (...) {
            failure = std::current_exception();
        }
        closeBrowser(*this);
        if (failure)
            std::rethrow_exception(failure);
    }
}

void TForm1::DLBChange(TObject*) {
    saying(FolderUnreadable, [this] { flb2->SetDirectory(DLB->Directory().native()); });
}

void TForm1::Label3MouseMove(TObject*, TShiftState, int, int) {
    Label3->SetFontColor(clLime);
}

void TForm1::Label3Click(TObject*) {
    if (core::panelStateFor(Label3->Caption().toStdString()) == core::PanelState::Card)
        openBrowser(*this);
    else
        closeBrowser(*this);
}

void TForm1::Label4MouseMove(TObject*, TShiftState, int, int) {
    Label4->SetFontColor(clLime);
}

void TForm1::Label4Click(TObject*) {
    saying(NoFileManager, [this] {
        openWithDesktop(*this, Owner()->Disc().root(), NoFileManager, DiscNotOpened);
    });
}

void TForm1::Image1MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    core::press(FrameStep, FrameIndex, pressButton(Button));
}

// The keys do what the mouse buttons do: minus, Left and Down as the left button (slower);
// plus, Right and Up as the right button (faster).
void TForm1::Image1KeyDown(TObject*, int& Key, TShiftState) {
    switch (Key) {
    case Qt::Key_Minus:
    case Qt::Key_Left:
    case Qt::Key_Down:
        core::press(FrameStep, FrameIndex, core::PressButton::Left);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Right:
    case Qt::Key_Up:
        core::press(FrameStep, FrameIndex, core::PressButton::Right);
        break;
    default:
        return;
    }
    Key = 0;
}
