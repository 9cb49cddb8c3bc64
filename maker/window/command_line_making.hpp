// SPDX-License-Identifier: MIT
#pragma once

#include "maker/window/disc_making.hpp"

#include <QProcess>
#include <QTemporaryDir>
#include <memory>

// Making the disc by running the maker's command-line program, found beside this program or
// on PATH.
class CommandLineMaking : public DiscMaking {
    Q_OBJECT
public:
    explicit CommandLineMaking(QString program = defaultProgram(), QObject* parent = nullptr);

    void start(const PublisherInputs& inputs) override;
    void cancel() override;
    bool running() const override;

    // The maker beside this program, or else the one on PATH.
    static QString defaultProgram();

private:
    void readOutput();
    void ended(int exitCode, QProcess::ExitStatus status);

    QString program_;
    QProcess process_;
    std::unique_ptr<QTemporaryDir> scratch_; // the folder of an image-only run
    QByteArray errors_;
    bool cancelled_ = false;
    PublisherInputs inputs_;
};

// The input a message of the command-line maker is about, from the option it names.
Problem problemFromMessage(const QString& message);
