// SPDX-License-Identifier: MIT
#include "maker/window/preview_logo.hpp"

#include "maker/disc_plan.hpp"
#include "maker/file_checks.hpp"
#include "maker/input_file.hpp"
#include "maker/logo_frames.hpp"
#include "maker/media_probe.hpp"
#include "maker/ready_frames.hpp"
#include "maker/tool_run.hpp"

#include <QFile>
#include <QMetaObject>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// What the maker needs to know of the logo alone: its kind, and for a folder its pictures.
maker::Plan logoPlan(const fs::path& logo, std::stop_token stop) {
    // Only the logo fields of the plan are filled in, which is all makeLogoFrames needs from it
    // here.
    maker::Plan plan;
    plan.inputs.logo = logo;
    if (fs::is_directory(logo)) {
        // Every entry that is not a folder counts as a picture, in entriesInOrder's order. An
        // empty list throws, and areReadyFrames decides between ready frames and pictures.
        for (const std::string& name : maker::entriesInOrder(logo))
            if (!fs::is_directory(logo / name))
                plan.logoPictures.push_back(logo / name);
        if (plan.logoPictures.empty())
            throw std::runtime_error("The folder holds no pictures.");
        plan.logoKind = maker::areReadyFrames(plan.logoPictures) ? maker::LogoKind::ReadyFrames
                                                                 : maker::LogoKind::Pictures;
        return plan;
    }
    // Read by its name, then made sure to be the file opened, which the frames are made from.
    const maker::InputFile in = maker::InputFile::open(logo);
    const maker::MediaInfo info = maker::probeMedia(logo, stop);
    if (info.problem)
        throw std::runtime_error(*info.problem);
    // Checked after probing, so the record stored is of the same file that was probed.
    in.unchanged(logo);
    plan.seen[logo] = in.record();
    plan.seen[logo].format = info.format;
    plan.seen[logo].codec = info.videoCodec;
    plan.logoKind = info.still() ? maker::LogoKind::Still : maker::LogoKind::Clip;
    plan.logoDuration = info.duration;
    return plan;
}

} // namespace

PreviewLogo::~PreviewLogo() {
    worker_ = {}; // stops the frames and waits: nothing is left half made
}

void PreviewLogo::make(const QString& logo, const fs::path& folder) {
    // Emptying the jthread requests a stop on the previous worker and joins it before a new
    // generation is counted.
    worker_ = {};
    // The generation is raised even for an empty logo, so a result from the earlier logo still
    // waiting in the queue is dropped.
    const int generation = ++generation_;
    if (logo.isEmpty())
        return;
    worker_ = std::jthread(
        [this, generation, folder,
         path = fs::path(QFile::encodeName(logo).toStdString())](std::stop_token stop) {
            QString why;
            try {
                maker::makeLogoFrames(logoPlan(path, stop), folder, {}, stop);
            } catch (const maker::Cancelled&) {
                return;
            } catch (const std::exception& e) {
                why = QString::fromUtf8(e.what());
            }
            // The queued call runs on this object's thread, so made and failed are emitted there
            // and not on the worker.
            QMetaObject::invokeMethod(
                this,
                [this, generation, folder, why] {
                    // A stale result is dropped: make(A) takes generation 1 and its worker posts;
                    // make(B) then raises generation_ to 2 before the event runs, so A's callback
                    // sees 1 != 2 and returns.
                    if (generation != generation_)
                        return;
                    if (why.isEmpty())
                        emit made(folder);
                    else
                        emit failed(why);
                },
                Qt::QueuedConnection);
        });
}
