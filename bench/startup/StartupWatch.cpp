// SPDX-License-Identifier: MIT

// Starts a window program and prints three figures on one line: the
// milliseconds from the start until its first top-level window is mapped;
// until it has answered its first input; and, after that window has been
// asked to close as a window manager would, the program's peak resident
// memory in KiB (what /usr/bin/time -v reports as its maximum resident set
// size).
//
// The first input is a Shift key pressed in the window as soon as it is
// mapped. Qt notes a key's time on the window (_NET_WM_USER_TIME) when its
// event loop takes the key, and holds keys back in the turns where a program
// only lets its window paint; once the key is noted, a window manager's ping
// is answered in the program's next turn, after the one that handled the key
// (and painted) is over. A ping alone would not do: Qt answers it also in a
// turn that holds input back.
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

// The key time the watcher gives its key press: long past, so that the
// program's own idea of the latest time is left as it was.
constexpr xcb_timestamp_t KEY_TIME = 1;
constexpr xcb_keysym_t SHIFT_KEYSYM = 0xffe1; // XK_Shift_L

xcb_atom_t atom(xcb_connection_t *connection, std::string_view name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
        nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

// Reads the display's events until `wanted` takes one (returns true), the
// program ends or the deadline passes; false then.
template <typename TWanted>
bool waitFor(xcb_connection_t *connection, pid_t child, TClock::time_point deadline, TWanted wanted)
{
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (TClock::now() < deadline) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const bool taken = wanted(*event);
            std::free(event);
            if (taken)
                return true;
        }
        if (waitpid(child, nullptr, WNOHANG) == child)
            return false;
        poll(&watched, 1, 5);
    }
    return false;
}

// Reads the display's events until one of `type` satisfies `wanted`.
template <typename TEvent, typename TWanted>
bool waitForEvent(xcb_connection_t *connection, pid_t child, TClock::time_point deadline,
                  uint8_t type, TWanted wanted)
{
    return waitFor(connection, child, deadline, [type, &wanted](const xcb_generic_event_t &event) {
        return (event.response_type & 0x7f) == type &&
               wanted(reinterpret_cast<const TEvent &>(event));
    });
}

// Hands `event` to the program that made `window`, as the X server would.
template <typename TEvent>
void sendEvent(xcb_connection_t *connection, xcb_window_t window, const TEvent &event)
{
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

// The first window that becomes visible on the screen, or none in time.
xcb_window_t waitForMap(xcb_connection_t *connection, pid_t child, TClock::time_point deadline)
{
    xcb_window_t mapped = XCB_WINDOW_NONE;
    waitForEvent<xcb_map_notify_event_t>(connection, child, deadline, XCB_MAP_NOTIFY,
                                         [&mapped](const xcb_map_notify_event_t &map) {
                                             if (!map.override_redirect)
                                                 mapped = map.window;
                                             return mapped != XCB_WINDOW_NONE;
                                         });
    return mapped;
}

// The key that the left Shift is on, or 0 when the keyboard has none.
xcb_keycode_t shiftKey(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    if (!reply)
        return 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply);
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
    xcb_keycode_t result = 0;
    for (int i = 0; i < length && result == 0; ++i)
        if (keysyms[i] == SHIFT_KEYSYM)
            result =
                static_cast<xcb_keycode_t>(setup->min_keycode + i / reply->keysyms_per_keycode);
    std::free(reply);
    return result;
}

// Presses and lets go a key in `window`.
void pressKey(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window,
              xcb_keycode_t key)
{
    for (const uint8_t type : {uint8_t{XCB_KEY_PRESS}, uint8_t{XCB_KEY_RELEASE}}) {
        xcb_key_press_event_t event{};
        event.response_type = type;
        event.detail = key;
        event.time = KEY_TIME;
        event.root = root;
        event.event = window;
        event.child = XCB_WINDOW_NONE;
        event.event_x = 10;
        event.event_y = 10;
        event.state = type == XCB_KEY_RELEASE ? uint16_t{XCB_MOD_MASK_SHIFT} : uint16_t{0};
        event.same_screen = 1;
        sendEvent(connection, window, event);
    }
}

// Whether the program noted the key press's time on `window` in time.
bool waitForKeyTaken(xcb_connection_t *connection, xcb_window_t window, pid_t child,
                     TClock::time_point deadline)
{
    const xcb_atom_t userTime = atom(connection, "_NET_WM_USER_TIME");
    const auto taken = [&](const xcb_property_notify_event_t &change) {
        if (change.window != window || change.atom != userTime ||
            change.state != XCB_PROPERTY_NEW_VALUE)
            return false;
        xcb_get_property_reply_t *value = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, userTime, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        const bool ours = value && xcb_get_property_value_length(value) == 4 &&
                          *static_cast<const uint32_t *>(xcb_get_property_value(value)) == KEY_TIME;
        std::free(value);
        return ours;
    };
    return waitForEvent<xcb_property_notify_event_t>(connection, child, deadline,
                                                     XCB_PROPERTY_NOTIFY, taken);
}

// Sends `window` the client message of a window manager's protocol:
// WM_DELETE_WINDOW asks it to close; _NET_WM_PING is answered to the root
// window with the same message when the program next reads its events.
void sendProtocol(xcb_connection_t *connection, xcb_window_t window, std::string_view protocol)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, protocol);
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = window;
    sendEvent(connection, window, message);
}

// Whether the ping's answer came back to the root window in time.
bool waitForPong(xcb_connection_t *connection, xcb_window_t root, pid_t child,
                 TClock::time_point deadline)
{
    const xcb_atom_t ping = atom(connection, "_NET_WM_PING");
    return waitForEvent<xcb_client_message_event_t>(
        connection, child, deadline, XCB_CLIENT_MESSAGE,
        [root, ping](const xcb_client_message_event_t &message) {
            return message.window == root && message.data.data32[0] == ping;
        });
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
    // Windows mapped are told to the root's substructure, and Qt sends the
    // answer to a ping to those who watch the root's own structure.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::free(xcb_request_check(connection, xcb_change_window_attributes_checked(
                                                connection, root, XCB_CW_EVENT_MASK, &mask)));
    const xcb_keycode_t shift = shiftKey(connection);
    if (shift == 0) {
        std::fprintf(stderr, "startup-watch: the keyboard has no Shift key\n");
        return 1;
    }

    const TClock::time_point start = TClock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("startup-watch");
        _exit(127);
    }
    const TClock::time_point deadline = start + std::chrono::seconds(30);
    const xcb_window_t window = waitForMap(connection, child, deadline);
    const std::chrono::duration<double, std::milli> toMap = TClock::now() - start;
    if (window == XCB_WINDOW_NONE) {
        std::fprintf(stderr, "startup-watch: %s showed no window\n", argv[1]);
        kill(child, SIGKILL);
        return 1;
    }
    const uint32_t watched = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &watched);
    pressKey(connection, root, window, shift);
    if (!waitForKeyTaken(connection, window, child, deadline)) {
        std::fprintf(stderr, "startup-watch: %s took no key\n", argv[1]);
        kill(child, SIGKILL);
        return 1;
    }
    sendProtocol(connection, window, "_NET_WM_PING");
    if (!waitForPong(connection, root, child, deadline)) {
        std::fprintf(stderr, "startup-watch: %s did not answer\n", argv[1]);
        kill(child, SIGKILL);
        return 1;
    }
    const std::chrono::duration<double, std::milli> toAnswer = TClock::now() - start;

    // Let it paint, then close it the way a user would.
    usleep(300 * 1000);
    sendProtocol(connection, window, "WM_DELETE_WINDOW");
    int status = 0;
    rusage usage{};
    const TClock::time_point closeDeadline = TClock::now() + std::chrono::seconds(10);
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (TClock::now() > closeDeadline)
            kill(child, SIGKILL);
        usleep(10 * 1000);
    }
    std::printf("%.1f %.1f %ld\n", toMap.count(), toAnswer.count(), usage.ru_maxrss);
    xcb_disconnect(connection);
    return 0;
}
