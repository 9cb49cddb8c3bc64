// SPDX-License-Identifier: MIT
#pragma once

#include "maker/window/disc_making.hpp"
#include "maker/window/disc_preview.hpp"
#include "maker/window/preview_disc.hpp"
#include "maker/window/publisher_inputs.hpp"

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <set>

class PathEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;
class PreviewLogo;

// The publisher's one form: their material on the left, each input with its problems under
// it; the disc's window as it will look on the right; Make at the bottom.
class MakerForm : public QWidget {
    Q_OBJECT
public:
    // `making` makes the disc; the form owns it.
    explicit MakerForm(std::unique_ptr<DiscMaking> making, QWidget* parent = nullptr);
    ~MakerForm() override;

    PublisherInputs inputs() const;

    // Each as a publisher picking or dropping it does.
    void addVideoFolder(const QString& folder);
    void setPath(Input input, const QString& path);

    DiscPreview* preview() const { return preview_; }
    // The problem shown under `input`, as one text.
    QString problemText(Input input) const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Row {
        QLabel* label = nullptr;
        QWidget* field = nullptr; // what the label names and the problem is told on
        QLabel* problem = nullptr;
    };

    void buildVideos(QGridLayout* grid, int& line);
    PathEdit* addPath(QGridLayout* grid, int& line, Input input, const QString& label,
                      const QString& what);
    void addRow(QGridLayout* grid, int& line, Input input, QLabel* label, QWidget* field,
                QWidget* buttons);
    QWidget* buildMake();
    QPushButton* chooser(const QString& text, const QString& accessibleName,
                         std::function<void()> choose);

    void choose(Input input, bool folder);
    void inputChanged(Input input);
    void refreshPreview();
    void checkInputs();
    void showProblems(const Problems& problems);

    void make();
    void progressed(const QString& step, double fraction, double secondsLeft);
    void made(bool made, const QString& summary, const Problems& problems);

    std::unique_ptr<DiscMaking> making_;
    PreviewDisc disc_;
    DiscPreview* preview_ = nullptr;
    QGroupBox* previewBox_ = nullptr;
    QTimer* previewTimer_ = nullptr; // gathers changes into one restart
    QTimer* checkTimer_ = nullptr;   // and into one check by the maker
    PreviewLogo* logo_ = nullptr;
    std::map<Input, Row> rows_;
    std::set<Input> blocking_; // inputs shown with a problem that stops Make (not a note)
    std::map<Input, PathEdit*> paths_;
    QListWidget* videos_ = nullptr;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* creditsText_ = nullptr;

    QPushButton* make_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QVBoxLayout* steps_ = nullptr;
    std::map<QString, QProgressBar*> bars_; // one a step, in the order they began
    std::map<QString, double> secondsLeft_;
    QLabel* timeLeft_ = nullptr;
    QLabel* summary_ = nullptr;

    Problems previewProblems_; // pictures the preview could not read
    Problems checked_;         // the maker's own check of the inputs as they are now
    bool checkCurrent_ = false;
    QStringList foundVideos_; // the videos the maker's last check found
    Problems makeProblems_;   // what stopped the last run
    bool makeAsked_ = false;  // from then on, missing inputs are problems too
    bool closeAfterRun_ = false;
};
