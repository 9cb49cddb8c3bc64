// SPDX-License-Identifier: MIT
#pragma once

#include "maker/disc_maker.hpp"
#include "maker/window/disc_making.hpp"

#include <thread>

// Making the disc with the maker's library, on a thread of its own: every input checked at
// once, then the disc made step by step, told back to the window's thread.
class LibraryMaking : public DiscMaking {
    Q_OBJECT
public:
    explicit LibraryMaking(maker::Installation installation, QObject* parent = nullptr);
    ~LibraryMaking() override; // stops a run and waits for it: it then leaves nothing behind

    void check(const PublisherInputs& inputs) override;
    void start(const PublisherInputs& inputs) override;
    void cancel() override;
    bool running() const override { return running_; }
    QString carriedPlayer() const override;

private:
    void post(std::function<void()> toldHere);

    maker::Installation installation_;
    std::jthread checker_;
    std::jthread worker_;
    int checks_ = 0; // the newest check, the one told
    bool running_ = false;
};

// The maker's inputs for the window's; `out` is where the folder is made.
maker::Inputs makerInputs(const PublisherInputs& inputs, const QString& out);
// The input a message of the maker is about, from the option it starts with ("--logo a.gif:
// ..."), and the message without the option, as the window shows it beside that input.
Problem problemFromMessage(const QString& message);
// The window's problem for the maker's: its input, and the message without the option.
Problem windowProblem(const maker::Problem& problem);
