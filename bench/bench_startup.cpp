// SPDX-License-Identifier: MIT
// Start-up time: from launching a program until its first window is mapped
// on the X server, for the program and for a minimal Qt Widgets program,
// measured alternately in the same run. Needs DISPLAY (see tools/bench.sh).
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds until the first MapNotify under the root window, or -1.
double timeToFirstMap(xcb_connection_t* connection, const char* program)
{
    while (xcb_generic_event_t* stale = xcb_poll_for_event(connection))
        std::free(stale);

    char* argv[] = {const_cast<char*>(program), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return -1;

    double result = -1;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (result < 0 && poll(&fd, 1, 10000) > 0) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY && result < 0)
                result = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::free(event);
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM MINIMAL_PROGRAM [RUNS [TARGET]]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 15;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X server\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    // One untimed launch each, so both start from a warm file cache.
    timeToFirstMap(connection, argv[1]);
    timeToFirstMap(connection, argv[2]);
    std::vector<double> program, minimal;
    for (int i = 0; i < runs; ++i) {
        program.push_back(timeToFirstMap(connection, argv[1]));
        minimal.push_back(timeToFirstMap(connection, argv[2]));
    }
    const double p = median(program);
    const double m = median(minimal);
    const double target = argc > 4 ? std::atof(argv[4]) : 1.3;
    std::printf("%-44s %10.3f ms  (%s)\n", "floor: the other program shown", m, argv[2]);
    std::printf("%-44s %10.3f ms  ratio %7.3f  target <= %.2f  %s\n",
                "(c) start-up until the window is shown", p, p / m, target,
                p / m <= target ? "ok" : "OVER");
    xcb_disconnect(connection);
    return (p < 0 || m < 0) ? 1 : 0;
}
