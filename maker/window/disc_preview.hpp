// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <memory>

class TApplication;
class TForm1;

// The disc's own window, started as the disc starts it, on a disc folder, and shown inside this
// widget instead of on its own. Showing another folder (or the same one changed) starts it
// anew. What the window would report in its error box is collected instead.
class DiscPreview : public QWidget {
    Q_OBJECT
public:
    explicit DiscPreview(QWidget* parent = nullptr);
    ~DiscPreview() override;

    void show(const std::filesystem::path& discRoot);
    TForm1* window() const;
    // What the window reported since it was last started.
    const QStringList& reports() const { return reports_; }

signals:
    void shown(); // a new window is in place, laid out but maybe not yet painted
    void reported(const QString& message); // what its error box would show

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stop();

    std::unique_ptr<TApplication> application_;
    QStringList reports_;
};
