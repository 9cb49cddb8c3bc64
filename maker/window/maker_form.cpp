// SPDX-License-Identifier: MIT
#include "maker/window/maker_form.hpp"

#include "core/disc_layout.hpp"
#include "maker/disc_maker.hpp"
#include "maker/window/input_checks.hpp"
#include "maker/window/path_edit.hpp"
#include "maker/window/preview_logo.hpp"
#include "ui/Unit1.hpp"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Typing settles before the preview starts again; a pick shows at once.
constexpr int TypingPause = 300; // ms
// The maker's check reads pictures and videos: once the publisher pauses.
constexpr int CheckPause = 400; // ms

// The filter for the background and credits-card dialogs: pictures first, then any file.
QString pictureFilter() {
    return QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.tif *.tiff);;"
                          "All files (*)");
}

QString timeLeftText(double seconds) {
    if (seconds < 0)
        return {};
    const int s = static_cast<int>(seconds + 0.5);
    if (s < 60)
        return QStringLiteral("About %1 s left").arg(s);
    return QStringLiteral("About %1 min %2 s left")
        .arg(s / 60)
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// Rows are built top to bottom. Each row takes two grid lines, the field and then its problem
// label. Two single-shot timers delay the preview and the maker's check, and the maker's answers
// come back as signals handled below.
MakerForm::MakerForm(std::unique_ptr<DiscMaking> making, QWidget* parent)
    : QWidget(parent), making_(std::move(making)) {
    setObjectName(QStringLiteral("MakerForm"));
    setWindowTitle(QStringLiteral("Disc Maker"));
    setAcceptDrops(true);

    auto* material = new QGroupBox(QStringLiteral("Your material"));
    material->setMinimumWidth(520); // room for a path beside its buttons
    auto* grid = new QGridLayout(material);
    int line = 0;
    buildVideos(grid, line);
    PathEdit* logo =
        addPath(grid, line, Input::Logo, QStringLiteral("&Logo:"), QStringLiteral("the logo"));
    logo->setPlaceholderText(QStringLiteral("A picture, an animation, a short clip or a folder"));
    addPath(grid, line, Input::Background, QStringLiteral("&Background:"),
            QStringLiteral("the background picture"));
    addPath(grid, line, Input::Credits, QStringLiteral("C&redits card:"),
            QStringLiteral("the credits card's picture"));

    creditsText_ = new QPlainTextEdit;
    creditsText_->setObjectName(QStringLiteral("creditsText"));
    creditsText_->setTabChangesFocus(true);
    // Three text lines tall, plus room for the frame.
    creditsText_->setFixedHeight(creditsText_->fontMetrics().lineSpacing() * 3 + 12);
    creditsText_->setPlaceholderText(QStringLiteral("What the card says, for screen readers"));
    addRow(grid, line, Input::CreditsText, new QLabel(QStringLiteral("Card's te&xt:")),
           creditsText_, nullptr);
    connect(creditsText_, &QPlainTextEdit::textChanged, this,
            [this] { inputChanged(Input::CreditsText); });

    title_ = new QLineEdit;
    title_->setObjectName(QStringLiteral("title"));
    title_->setPlaceholderText(QStringLiteral("The window's title and the disc's name"));
    addRow(grid, line, Input::Title, new QLabel(QStringLiteral("&Title:")), title_, nullptr);
    connect(title_, &QLineEdit::textChanged, this, [this] { inputChanged(Input::Title); });

    addPath(grid, line, Input::Player, QStringLiteral("&Player:"),
            QStringLiteral("the disc's player program"))
        ->setPlaceholderText(QStringLiteral(
            "Optional: the disc's own player otherwise; \"hand-off\": the viewer's player"));
    grid->setColumnStretch(1, 1);

    previewBox_ = new QGroupBox(QStringLiteral("The disc's window"));
    auto* previewBox = previewBox_;
    auto* previewLayout = new QVBoxLayout(previewBox);
    preview_ = new DiscPreview;
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setAccessibleName(QStringLiteral("Preview of the disc's window"));
    previewLayout->addWidget(preview_);
    auto* hint = new QLabel(QStringLiteral("This is the window your viewers will see; try it. "
                                           "VIEW shows your videos."));
    hint->setWordWrap(true);
    previewLayout->addWidget(hint);
    // What the disc's window would tell a viewer in a box.
    auto* reports = new QLabel;
    reports->setObjectName(QStringLiteral("previewReports"));
    reports->setWordWrap(true);
    reports->setTextFormat(Qt::PlainText);
    reports->setStyleSheet(QStringLiteral("color: #b00020;"));
    // Capped at the preview's width as it is now, so a long report wraps instead of widening the
    // box.
    reports->setMaximumWidth(preview_->width());
    reports->hide();
    previewLayout->addWidget(reports);
    // Shows only the first line of the first report, with every report in the tooltip. The label
    // is hidden when there are none.
    const auto showReports = [this, reports] {
        const QStringList& said = preview_->reports();
        reports->setText(said.isEmpty() ? QString()
                                        : QStringLiteral("The disc's window says: ") +
                                              said.first().section(u'\n', 0, 0));
        reports->setToolTip(said.join(u'\n'));
        reports->setVisible(!said.isEmpty());
    };
    // Both signals redraw the label, so a new preview clears the reports of the one before.
    connect(preview_, &DiscPreview::shown, reports, showReports);
    connect(preview_, &DiscPreview::reported, reports, showReports);
    previewLayout->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(material, 1);
    top->addWidget(previewBox, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buildMake());

    previewTimer_ = new QTimer(this);
    previewTimer_->setSingleShot(true);
    connect(previewTimer_, &QTimer::timeout, this, &MakerForm::refreshPreview);
    checkTimer_ = new QTimer(this);
    checkTimer_->setSingleShot(true);
    // The check reads inputs() when the timer fires, not when it was started, so it sees the last
    // change.
    connect(checkTimer_, &QTimer::timeout, this, [this] { making_->check(inputs()); });
    connect(making_.get(), &DiscMaking::checked, this,
            [this](const Problems& problems, const QStringList& videos) {
                checked_ = problems;
                checkCurrent_ = true;
                checkInputs();
                // A video named without a video ending shows once the maker has found it.
                if (videos != foundVideos_) {
                    foundVideos_ = videos;
                    // A zero delay refreshes on the next pass of the event loop, and several
                    // starts within one pass give a single refresh.
                    previewTimer_->start(0);
                }
            });
    logo_ = new PreviewLogo(this);
    connect(logo_, &PreviewLogo::made, this, [this](const std::filesystem::path& frames) {
        disc_.useLogoFrames(frames);
        previewTimer_->start(0);
    });
    // A logo the preview cannot make shows as a preview problem. It stays only until the next
    // refreshPreview clears previewProblems_.
    connect(logo_, &PreviewLogo::failed, this, [this](const QString& why) {
        previewProblems_.push_back({Input::Logo, why});
        checkInputs();
    });
    // A step line covers the summary only while a run is going, so a line arriving after the end
    // never hides the result.
    connect(making_.get(), &DiscMaking::told, this, [this](const QString& line) {
        if (making_->running())
            summary_->setText(line);
    });
    connect(making_.get(), &DiscMaking::progressed, this, &MakerForm::progressed);
    connect(making_.get(), &DiscMaking::finished, this, &MakerForm::made);

    // Once this window exists, so the disc's window inside it is seen through it.
    QTimer::singleShot(0, this, &MakerForm::refreshPreview);
}

// Disconnecting here, before making_ is destroyed, keeps anything the maker emits while it is torn
// down from reaching this half-gone form.
MakerForm::~MakerForm() {
    if (making_)
        making_->disconnect(this);
}

void MakerForm::buildVideos(QGridLayout* grid, int& line) {
    videos_ = new QListWidget;
    videos_->setObjectName(QStringLiteral("videos"));
    // Four text lines tall, plus the frame.
    videos_->setFixedHeight(videos_->fontMetrics().lineSpacing() * 4 + 8);
    videos_->setToolTip(QStringLiteral("The first folder is the one the disc's browser shows "
                                       "first; drop folders here"));
    videos_->setAcceptDrops(false); // the form takes dropped folders

    auto* buttons = new QWidget;
    auto* column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(chooser(QStringLiteral("&Add…"), QStringLiteral("Add a folder of videos"),
                              [this] { choose(Input::Videos, true); }));
    // Moves the current folder by `by` places. It does nothing without a selection or past either
    // end: with three folders and the last selected, Down gives 3 and returns.
    const auto move = [this](int by) {
        const int from = videos_->currentRow();
        const int to = from + by;
        if (from < 0 || to < 0 || to >= videos_->count())
            return;
        videos_->insertItem(to, videos_->takeItem(from));
        videos_->setCurrentRow(to);
        inputChanged(Input::Videos);
    };
    column->addWidget(chooser(QStringLiteral("R&emove"),
                              QStringLiteral("Remove the selected folder of videos"), [this] {
                                  // Deleting the item takes it out of the list. With nothing
                                  // selected, currentItem is null and the delete does nothing.
                                  delete videos_->currentItem();
                                  inputChanged(Input::Videos);
                              }));
    column->addWidget(
        chooser(QStringLiteral("&Up"), QStringLiteral("Move the folder up"), [move] { move(-1); }));
    column->addWidget(chooser(QStringLiteral("Do&wn"), QStringLiteral("Move the folder down"),
                              [move] { move(1); }));
    addRow(grid, line, Input::Videos, new QLabel(QStringLiteral("&Videos:")), videos_, buttons);
}

QPushButton* MakerForm::chooser(const QString& text, const QString& accessibleName,
                                std::function<void()> choose) {
    auto* button = new QPushButton(text);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    // The accessible name also serves as the tooltip and the object name, so each button can be
    // found by it.
    button->setObjectName(accessibleName);
    connect(button, &QPushButton::clicked, this, std::move(choose));
    return button;
}

PathEdit* MakerForm::addPath(QGridLayout* grid, int& line, Input input, const QString& label,
                             const QString& what) {
    auto* edit = new PathEdit;
    edit->setObjectName(what);
    paths_[input] = edit;
    connect(edit, &PathEdit::chosen, this, [this, input] { inputChanged(input); });
    // editingFinished also fires when an unchanged line loses focus; isModified keeps that from
    // counting as a change. Picks from a dialog come through setPath instead.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, input] {
        if (edit->isModified()) {
            edit->setModified(false);
            inputChanged(input);
        }
    });
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(chooser(QStringLiteral("Choose…"), QStringLiteral("Choose ") + what,
                           [this, input] { choose(input, false); }));
    if (input == Input::Logo)
        row->addWidget(chooser(QStringLiteral("Folder…"),
                               QStringLiteral("Choose a folder of pictures for the logo"),
                               [this] { choose(Input::Logo, true); }));
    addRow(grid, line, input, new QLabel(label), edit, buttons);
    return edit;
}

void MakerForm::addRow(QGridLayout* grid, int& line, Input input, QLabel* label, QWidget* field,
                       QWidget* buttons) {
    label->setBuddy(field);
    grid->addWidget(label, line, 0, Qt::AlignTop);
    grid->addWidget(field, line, 1);
    if (buttons)
        grid->addWidget(buttons, line, 2, Qt::AlignTop);
    auto* problem = new QLabel;
    // The object name carries the input's number, giving one problem label per input.
    problem->setObjectName(QStringLiteral("problem") + QString::number(static_cast<int>(input)));
    problem->setWordWrap(true);
    problem->setTextFormat(Qt::PlainText);
    problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    problem->setStyleSheet(QStringLiteral("color: #b00020;"));
    // "&Videos:" becomes the accessible name "Videos: problem".
    problem->setAccessibleName(label->text().remove(u'&').remove(u':') +
                               QStringLiteral(": problem"));
    problem->hide();
    // The problem sits on the next grid line, spanning the field and button columns.
    grid->addWidget(problem, line + 1, 1, 1, 2);
    rows_[input] = {label, field, problem};
    line += 2;
}

QWidget* MakerForm::buildMake() {
    auto* box = new QGroupBox(QStringLiteral("Make the disc"));
    auto* grid = new QGridLayout(box);
    int line = 0;
    // Folder and Image are rows of rows_ too, so their problems show under them and Make can focus
    // them.
    addPath(grid, line, Input::Folder, QStringLiteral("&Folder:"),
            QStringLiteral("the disc folder to make"))
        ->setPlaceholderText(QStringLiteral("To copy onto a stick or a disc"));
    addPath(grid, line, Input::Image, QStringLiteral("&Image:"),
            QStringLiteral("the disc image to make"))
        ->setPlaceholderText(QStringLiteral("An .iso file to burn"));

    make_ = new QPushButton(QStringLiteral("&Make"));
    make_->setObjectName(QStringLiteral("make"));
    make_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"));
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setEnabled(false);
    connect(make_, &QPushButton::clicked, this, &MakerForm::make);
    connect(cancel_, &QPushButton::clicked, this, [this] { making_->cancel(); });
    timeLeft_ = new QLabel;
    timeLeft_->setObjectName(QStringLiteral("timeLeft"));
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setWordWrap(true);
    summary_->setTextFormat(Qt::PlainText);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(make_);
    buttons->addWidget(cancel_);
    buttons->addWidget(timeLeft_, 1);
    grid->addLayout(buttons, line++, 1, 1, 2);
    steps_ = new QVBoxLayout;
    grid->addLayout(steps_, line++, 1, 1, 2);
    grid->addWidget(summary_, line++, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    return box;
}

PublisherInputs MakerForm::inputs() const {
    PublisherInputs in;
    // The path comes from UserRole, not from the shown text, which uses native separators.
    for (int i = 0; i < videos_->count(); ++i)
        in.videoFolders << videos_->item(i)->data(Qt::UserRole).toString();
    // Paths are trimmed, while the title and credits text are passed as typed.
    const auto path = [this](Input input) { return paths_.at(input)->text().trimmed(); };
    in.logo = path(Input::Logo);
    in.background = path(Input::Background);
    in.credits = path(Input::Credits);
    in.player = path(Input::Player);
    in.folder = path(Input::Folder);
    in.image = path(Input::Image);
    in.title = title_->text();
    in.creditsText = creditsText_->toPlainText();
    return in;
}

void MakerForm::addVideoFolder(const QString& folder) {
    // Shown with native separators; the path as given is kept in UserRole for inputs().
    auto* item = new QListWidgetItem(QDir::toNativeSeparators(folder), videos_);
    item->setData(Qt::UserRole, folder);
    videos_->setCurrentItem(item);
    inputChanged(Input::Videos);
}

void MakerForm::setPath(Input input, const QString& path) {
    paths_.at(input)->setText(path);
    inputChanged(input);
}

QString MakerForm::problemText(Input input) const {
    return rows_.at(input).problem->text();
}

void MakerForm::choose(Input input, bool folder) {
    // The dialog starts at the row's current text. Videos has no line, so its dialog starts
    // nowhere in particular.
    const QString current = input == Input::Videos ? QString() : paths_.at(input)->text();
    QString chosen;
    switch (input) {
    case Input::Videos:
        chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Add a folder of videos"));
        if (!chosen.isEmpty())
            addVideoFolder(chosen);
        return;
    case Input::Logo:
        chosen =
            folder ? QFileDialog::getExistingDirectory(
                         this, QStringLiteral("Choose a folder of pictures for the logo"), current)
                   : QFileDialog::getOpenFileName(
                         this, QStringLiteral("Choose the logo"), current,
                         QStringLiteral("Pictures, animations and clips (*.png *.jpg *.jpeg "
                                        "*.bmp *.gif *.webp *.mp4 *.webm *.mkv *.avi *.mov "
                                        "*.mpg);;All files (*)"));
        break;
    case Input::Background:
    case Input::Credits:
        // The dialog is titled with the row's label minus the '&', e.g. "Background:".
        chosen = QFileDialog::getOpenFileName(this, rows_.at(input).label->text().remove(u'&'),
                                              current, pictureFilter());
        break;
    case Input::Player:
        chosen =
            QFileDialog::getOpenFileName(this, QStringLiteral("Choose the disc's player"), current);
        break;
    case Input::Folder:
        // DontConfirmOverwrite lets an existing folder be named without a question.
        chosen = QFileDialog::getSaveFileName(
            this, QStringLiteral("Make the disc folder as"), current, {}, nullptr,
            QFileDialog::ShowDirsOnly | QFileDialog::DontConfirmOverwrite);
        break;
    case Input::Image:
        chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Make the disc image as"),
                                              current, QStringLiteral("Disc images (*.iso)"));
        // A name without an ending gets ".iso": "disc" becomes "disc.iso", while "disc.img" is
        // kept as is.
        if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
            chosen += QStringLiteral(".iso");
        break;
    // Inputs with no chooser of their own, such as Title, end here.
    default:
        return;
    }
    if (!chosen.isEmpty())
        setPath(input, chosen);
}

// The preview shows what changed; every input is checked again, as one change can settle or
// raise another's problem (the same folder given twice).
void MakerForm::inputChanged(Input input) {
    // Folder and Image leave the preview as it is. Typed texts wait for TypingPause, and every
    // other input refreshes at once.
    switch (input) {
    case Input::Folder:
    case Input::Image:
        break;
    case Input::Logo:
        // Black until the maker has made the frames, as a disc without them would be.
        disc_.blackLogo();
        logo_->make(paths_.at(Input::Logo)->text().trimmed(), disc_.newLogoFolder());
        previewTimer_->start(0);
        break;
    case Input::Title:
    case Input::CreditsText:
        previewTimer_->start(TypingPause);
        break;
    default:
        previewTimer_->start(0);
    }
    // Any change drops the last run's problems and marks the check stale, so quick problems show
    // until the delayed check answers. Restarting the timer means quick edits give a single check,
    // 400 ms after the last one.
    makeProblems_.clear();
    checkCurrent_ = false;
    checkTimer_->start(CheckPause);
    checkInputs();
}

void MakerForm::refreshPreview() {
    const PublisherInputs in = inputs();
    // Preview problems are rebuilt on every refresh.
    previewProblems_.clear();
    if (const QString why = disc_.setBackground(in.background); !why.isEmpty())
        previewProblems_.push_back({Input::Background, why});
    if (const QString why = disc_.setCredits(in.credits); !why.isEmpty())
        previewProblems_.push_back({Input::Credits, why});
    // Only what the disc can carry: the window would refuse the rest.
    const auto carried = [](const QString& text, auto rule) {
        return rule(text.toStdString()) ? QString() : text;
    };
    disc_.setTitle(carried(in.title, core::layout::titleProblem));
    disc_.setCreditsText(carried(in.creditsText, core::layout::creditsTextProblem));
    // The preview plays as the disc will: with the carried player unless another is chosen;
    // the hand-off script's part (the viewer's own player) is the desktop's here.
    disc_.setPlayer(in.player.isEmpty()                                ? making_->carriedPlayer()
                    : in.player == QLatin1String(maker::HandOffPlayer) ? QString()
                    : QFileInfo(in.player).isFile()                    ? in.player
                                                                       : QString());
    disc_.setVideos(in.videoFolders, foundVideos_);
    preview_->show(disc_.root());
    // The title shows in the task bar, not in the window: here it heads the preview.
    if (const TForm1* window = preview_->window())
        previewBox_->setTitle(QStringLiteral("The disc's window: ") + window->windowTitle());
    // This comes last because the refresh may have added background or credits problems.
    checkInputs();
}

void MakerForm::checkInputs() {
    // The maker's check, once it has looked at the inputs as they are; what it cannot tell
    // yet (an input not given) from the quick one.
    Problems problems = checkCurrent_ ? formProblems(inputs()) : quickProblems(inputs());
    if (checkCurrent_)
        problems.insert(problems.end(), checked_.begin(), checked_.end());
    // Before the first Make, missing videos, a missing logo, or neither folder nor image hide
    // those rows' problems. Every other row keeps its problems. From that Make on, makeAsked_
    // stays set.
    if (!makeAsked_) {
        // Until Make is pressed an input not given yet is not a problem.
        const PublisherInputs in = inputs();
        std::erase_if(problems, [&](const Problem& p) {
            switch (p.input) {
            case Input::Videos:
                return in.videoFolders.isEmpty();
            case Input::Logo:
                return in.logo.isEmpty();
            case Input::Folder:
                return in.folder.isEmpty() && in.image.isEmpty();
            default:
                return false;
            }
        });
    }
    // With a background the maker rejects, only the maker's reason shows. The preview's reason
    // shows only when the maker says nothing about that input.
    for (const Problem& p : previewProblems_) // the maker's words first, where it has some
        if (std::none_of(problems.begin(), problems.end(),
                         [&](const Problem& q) { return q.input == p.input; }))
            problems.push_back(p);
    // The last run's problems come after everything else and stay until the next change.
    problems.insert(problems.end(), makeProblems_.begin(), makeProblems_.end());
    showProblems(problems);
}

// Groups the texts by input, prefixing warnings with "Note: " and dropping a text repeated on the
// same input. Any problem that is not a warning makes its input blocking. A row with no problem is
// cleared and hidden, and the field's accessible description follows.
void MakerForm::showProblems(const Problems& problems) {
    std::map<Input, QStringList> byInput;
    blocking_.clear();
    for (const Problem& p : problems) {
        const QString text = p.warning ? QStringLiteral("Note: ") + p.text : p.text;
        if (!byInput[p.input].contains(text))
            byInput[p.input] << text;
        if (!p.warning)
            blocking_.insert(p.input);
    }
    for (auto& [input, row] : rows_) {
        const QString text = byInput.count(input) ? byInput[input].join(u'\n') : QString();
        row.problem->setText(text);
        row.problem->setVisible(!text.isEmpty());
        row.field->setAccessibleDescription(text);
    }
}

void MakerForm::make() {
    if (making_->running())
        return;
    makeAsked_ = true;
    makeProblems_.clear();
    checkInputs();
    // The first blocking row, in rows_'s Input order, takes focus and nothing starts.
    for (auto& [input, row] : rows_)
        if (blocking_.contains(input)) {
            summary_->setText(QStringLiteral("Nothing was made: see what is marked above."));
            row.field->setFocus();
            return;
        }
    // Removes the step rows of the run before, one row at a time until the layout is empty.
    while (QLayoutItem* item = steps_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    bars_.clear();
    secondsLeft_.clear();
    summary_->setText(QStringLiteral("Making the disc…"));
    make_->setEnabled(false);
    cancel_->setEnabled(true);
    cancel_->setFocus();
    making_->start(inputs());
}

void MakerForm::progressed(const QString& step, double fraction, double secondsLeft) {
    // A reference into the map: a new step inserts a null pointer and gets its row built here.
    QProgressBar*& bar = bars_[step];
    if (!bar) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* name = new QLabel(step);
        name->setTextFormat(Qt::PlainText);
        bar = new QProgressBar;
        bar->setRange(0, 1000);
        bar->setAccessibleName(step);
        name->setBuddy(bar);
        layout->addWidget(name, 1);
        layout->addWidget(bar, 2);
        steps_->addWidget(row);
    }
    // A fraction from 0 to 1 maps onto a bar of 0 to 1000.
    bar->setValue(static_cast<int>(fraction * 1000));
    // The run ends with its slowest step.
    secondsLeft_[step] = fraction < 1 ? secondsLeft : 0;
    double left = 0;
    for (const auto& [name, seconds] : secondsLeft_)
        left = seconds < 0 || left < 0 ? -1 : std::max(left, seconds);
    // Zero shows nothing, just like unknown.
    timeLeft_->setText(timeLeftText(left > 0 ? left : -1));
}

void MakerForm::made(bool made, const QString& summary, const Problems& problems) {
    // After a made disc, every bar is shown full, including bars of steps last told below 1.
    if (made)
        for (auto& [step, bar] : bars_)
            bar->setValue(bar->maximum());
    make_->setEnabled(true);
    cancel_->setEnabled(false);
    timeLeft_->clear();
    // Kept so checkInputs shows them under their rows until the next change.
    makeProblems_ = problems;
    summary_->setText(summary);
    checkInputs();
    make_->setFocus();
    // A close asked for during the run takes effect now that it is over.
    if (closeAfterRun_)
        close();
}

void MakerForm::dragEnterEvent(QDragEnterEvent* event) {
    // Accepts only drags from which droppedPaths takes at least one path.
    if (!droppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// Folders dropped anywhere but on a line are folders of videos.
void MakerForm::dropEvent(QDropEvent* event) {
    // Only directories are taken. If nothing dropped is one, the summary says where files go
    // instead.
    bool taken = false;
    for (const QString& path : droppedPaths(event->mimeData()))
        if (QFileInfo(path).isDir()) {
            addVideoFolder(path);
            taken = true;
        }
    if (taken)
        event->acceptProposedAction();
    else
        summary_->setText(QStringLiteral("Drop a file onto the line it is for: the logo, the "
                                         "background, the credits card or the player."));
}

// A run in progress is cancelled first, so it leaves nothing behind.
void MakerForm::closeEvent(QCloseEvent* event) {
    // Closing while running cancels the run and ignores this close. made() closes the window once
    // the run is told finished.
    if (making_->running()) {
        closeAfterRun_ = true;
        making_->cancel();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
