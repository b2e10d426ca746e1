// SPDX-License-Identifier: MIT

// Starts a window program and prints two figures on one line: the
// milliseconds from the start until its first top-level window is mapped,
// and, after that window has been asked to close as a window manager would,
// the program's peak resident memory in KiB (what /usr/bin/time -v reports
// as its maximum resident set size).
//
//   startup-watch PROGRAM [ARGUMENTS...]
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

using TClock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t *connection, std::string_view name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
        nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

// The first window that becomes visible on the screen, or none in time.
xcb_window_t waitForMap(xcb_connection_t *connection, pid_t child, TClock::time_point deadline)
{
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (TClock::now() < deadline) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            xcb_window_t mapped = XCB_WINDOW_NONE;
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
                if (!map->override_redirect)
                    mapped = map->window;
            }
            std::free(event);
            if (mapped != XCB_WINDOW_NONE)
                return mapped;
        }
        if (waitpid(child, nullptr, WNOHANG) == child)
            return XCB_WINDOW_NONE;
        poll(&watched, 1, 5);
    }
    return XCB_WINDOW_NONE;
}

void askToClose(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup-watch PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startup-watch: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    std::free(xcb_request_check(connection, xcb_change_window_attributes_checked(
                                                connection, root, XCB_CW_EVENT_MASK, &mask)));

    const TClock::time_point start = TClock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("startup-watch");
        _exit(127);
    }
    const xcb_window_t window = waitForMap(connection, child, start + std::chrono::seconds(30));
    const std::chrono::duration<double, std::milli> toMap = TClock::now() - start;
    if (window == XCB_WINDOW_NONE) {
        std::fprintf(stderr, "startup-watch: %s showed no window\n", argv[1]);
        kill(child, SIGKILL);
        return 1;
    }

    // Let it paint, then close it the way a user would.
    usleep(300 * 1000);
    askToClose(connection, window);
    int status = 0;
    rusage usage{};
    const TClock::time_point deadline = TClock::now() + std::chrono::seconds(10);
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (TClock::now() > deadline)
            kill(child, SIGKILL);
        usleep(10 * 1000);
    }
    std::printf("%.1f %ld\n", toMap.count(), usage.ru_maxrss);
    xcb_disconnect(connection);
    return 0;
}
