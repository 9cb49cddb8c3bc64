// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <thread>

// The logo's frames for the preview, made by the maker as it makes them for the disc, on a
// thread of its own. A new logo stops the frames of the one before.
class PreviewLogo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PreviewLogo() override;

    // Into `folder`, which exists and is empty.
    void make(const QString& logo, const std::filesystem::path& folder);

signals:
    void made(const std::filesystem::path& folder);
    void failed(const QString& why);

private:
    std::jthread worker_;
    int generation_ = 0;
};
