// SPDX-License-Identifier: MIT
// Starts COMMAND and waits until it shows its window on the X display: the first top-level window
// mapped, then drawn (the middle of it no longer the black of an Xvfb started with -br). Prints
// the milliseconds from the spawn, then ends the command (SIGTERM) and waits for it; 1 when
// nothing shows within 30 s. For programs whose start cannot be timed from inside, as a disc
// started through autorun.sh in another root.
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// True when the 8 x 8 pixels in the middle of `window` hold anything but black.
bool drawn(xcb_connection_t* x, xcb_window_t window) {
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr), &std::free);
    if (!geometry || geometry->width < 8 || geometry->height < 8)
        return false;
    const Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(x,
                            xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                          static_cast<int16_t>(geometry->width / 2 - 4),
                                          static_cast<int16_t>(geometry->height / 2 - 4), 8, 8,
                                          ~0u),
                            nullptr),
        &std::free);
    if (!image)
        return false;
    const uint8_t* data = xcb_get_image_data(image.get());
    for (int i = 0; i < xcb_get_image_data_length(image.get()); ++i)
        if (data[i] != 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_window_shown COMMAND [ARGUMENT...]\n");
        return 2;
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "bench_window_shown: cannot open the display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr)); // the mask is set
    const long long spawned = monotonicNs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }
    int status = 1;
    const long long deadline = monotonicNs() + 30'000'000'000LL;
    xcb_window_t shown = XCB_NONE;
    while (monotonicNs() < deadline) {
        if (shown != XCB_NONE && drawn(x, shown)) {
            std::printf("%.1f\n", (monotonicNs() - spawned) / 1e6);
            status = 0;
            break;
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && shown == XCB_NONE)
                shown = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            std::free(event);
        }
        if (shown == XCB_NONE) {
            pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
            ::poll(&fd, 1, 100);
        } else {
            const timespec pause{0, 500'000};
            nanosleep(&pause, nullptr);
        }
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    return status;
}
