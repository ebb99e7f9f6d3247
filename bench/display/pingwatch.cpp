// pingwatch: how long a window on an X display goes without answering.
//
// Sends the window a _NET_WM_PING every 20 ms, one at a time, and writes one line per ping:
//     <send time, seconds since the epoch> <round trip in ms>
//     <send time> lost
// A toolkit answers a ping from its event loop, so a round trip is how long the window's
// thread went without turning that loop. While an answer is late, one ping stays out (the
// next is sent once it is back): a frozen stretch is then one line, its round trip the
// stretch's length. A ping still out after --late ms is noted on a "#" line at once, and its
// line follows when the window answers; pings never answered (the window went away, or the
// watch was stopped) are written "lost".
//
//   pingwatch [--name TEXT | --id WINDOW] [--interval MS] [--late MS] [--wait S]
//             [--duration S] [--display :N] [--close]
// The window is found by a part of its title (default "Kestrine") among the mapped windows
// that take _NET_WM_PING; --wait is how long to look for it. SIGINT or SIGTERM ends the watch.
// --close asks the window to close instead (WM_DELETE_WINDOW, as a close button does), since
// a plain window manager offers no other way to end a program as its user would.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

double wallSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Options
{
    std::string name = "Kestrine";
    std::optional<xcb_window_t> window;
    double intervalMs = 20;
    double lateMs = 1000;
    double waitSeconds = 60;
    double durationSeconds = 0; // 0: until stopped
    const char* display = nullptr;
    bool close = false;
};

[[noreturn]] void usage(const char* message)
{
    std::fprintf(stderr,
                 "pingwatch: %s\n"
                 "usage: pingwatch [--name TEXT | --id WINDOW] [--interval MS] [--late MS]"
                 " [--wait S] [--duration S] [--display :N] [--close]\n",
                 message);
    std::exit(2);
}

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--close") {
            options.close = true;
            continue;
        }
        if (i + 1 >= argc)
            usage(("missing value after " + arg).c_str());
        const char* value = argv[++i];
        char* end = nullptr;
        if (arg == "--name") {
            options.name = value;
        } else if (arg == "--id") {
            const unsigned long id = std::strtoul(value, &end, 0);
            if (*end || id == 0)
                usage("--id takes a window id such as 0x3a00007");
            options.window = xcb_window_t(id);
        } else if (arg == "--display") {
            options.display = value;
        } else {
            const double number = std::strtod(value, &end);
            if (*end || number < 0)
                usage(("not a number: " + std::string(value)).c_str());
            if (arg == "--interval")
                options.intervalMs = number;
            else if (arg == "--late")
                options.lateMs = number;
            else if (arg == "--wait")
                options.waitSeconds = number;
            else if (arg == "--duration")
                options.durationSeconds = number;
            else
                usage(("unknown option " + arg).c_str());
        }
    }
    return options;
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

class Display
{
public:
    explicit Display(const char* name)
    {
        int screenNumber = 0;
        connection = xcb_connect(name, &screenNumber);
        if (xcb_connection_has_error(connection))
            return;
        auto it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        root = it.data->root;
        wmProtocols = atom("WM_PROTOCOLS");
        netWmPing = atom("_NET_WM_PING");
        netWmName = atom("_NET_WM_NAME");
        utf8String = atom("UTF8_STRING");
    }
    ~Display() { xcb_disconnect(connection); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool ok() const { return !xcb_connection_has_error(connection); }

    xcb_atom_t atom(const char* name)
    {
        auto reply = owned(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    std::string title(xcb_window_t window)
    {
        for (const auto& [property, type] :
             {std::pair{netWmName, utf8String}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME),
                                                          xcb_atom_t(XCB_ATOM_STRING)}}) {
            auto reply = owned(xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
            if (reply && xcb_get_property_value_length(reply.get()) > 0)
                return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                   size_t(xcb_get_property_value_length(reply.get())));
        }
        return {};
    }

    bool takesPing(xcb_window_t window)
    {
        auto reply = owned(xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, wmProtocols, XCB_ATOM_ATOM, 0, 64),
            nullptr));
        if (!reply || reply->format != 32)
            return false;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            if (atoms[i] == netWmPing)
                return true;
        return false;
    }

    bool mapped(xcb_window_t window)
    {
        auto reply = owned(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // Mapped windows below root, at any depth (a window manager reparents the program's
    // windows into its frames), whose title holds the text and that take _NET_WM_PING.
    void find(xcb_window_t parent, const std::string& text, std::vector<xcb_window_t>& found)
    {
        auto reply = owned(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr));
        if (!reply)
            return;
        const xcb_window_t* children = xcb_query_tree_children(reply.get());
        const int count = xcb_query_tree_children_length(reply.get());
        for (int i = 0; i < count; ++i) {
            const xcb_window_t child = children[i];
            if (mapped(child) && takesPing(child)
                && title(child).find(text) != std::string::npos)
                found.push_back(child);
            find(child, text, found);
        }
    }

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t wmProtocols = XCB_ATOM_NONE;
    xcb_atom_t netWmPing = XCB_ATOM_NONE;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
};

// Pings carry a marker and their number, which the window sends back untouched, so answers
// to another watcher (or to the window manager) are told apart from ours.
constexpr uint32_t kMarker = 0x70696e67;

struct Ping
{
    double wall = 0;
    double sentMs = 0;
    bool notedLate = false;
};

void writeLine(double wall, const char* what)
{
    std::printf("%.3f %s\n", wall, what);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);
    Display x(options.display);
    if (!x.ok()) {
        std::fprintf(stderr, "pingwatch: cannot open the display %s\n",
                     options.display ? options.display : std::getenv("DISPLAY"));
        return 1;
    }

    struct sigaction action{};
    action.sa_handler = requestStop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    xcb_window_t window = options.window.value_or(XCB_WINDOW_NONE);
    const double lookUntil = monotonicMs() + options.waitSeconds * 1000.0;
    while (window == XCB_WINDOW_NONE && !stopRequested) {
        std::vector<xcb_window_t> found;
        x.find(x.root, options.name, found);
        if (!found.empty()) {
            window = found.front();
            if (found.size() > 1)
                std::fprintf(stderr, "pingwatch: %zu windows match \"%s\"; watching 0x%x\n",
                             found.size(), options.name.c_str(), window);
            break;
        }
        if (monotonicMs() > lookUntil) {
            std::fprintf(stderr, "pingwatch: no mapped window titled \"%s\" takes _NET_WM_PING\n",
                         options.name.c_str());
            return 1;
        }
        const timespec pause{0, 100'000'000};
        nanosleep(&pause, nullptr);
    }
    if (stopRequested)
        return 1;
    if (!x.takesPing(window)) {
        std::fprintf(stderr, "pingwatch: window 0x%x does not list _NET_WM_PING in WM_PROTOCOLS\n",
                     window);
        return 1;
    }

    // The answer goes to the root window for the window manager, sent to those selecting
    // substructure redirection there and, by Qt, structure notification (others send it to
    // substructure notification): selecting both notifications on root receives it.
    // Structure notification on the window itself tells when it goes away.
    const uint32_t rootMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.connection, x.root, XCB_CW_EVENT_MASK, &rootMask);
    const uint32_t windowMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.connection, window, XCB_CW_EVENT_MASK, &windowMask);
    xcb_flush(x.connection);
    if (options.close) {
        // What a window manager's close button sends: the program may still ask about unsaved
        // work, or refuse.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = x.wmProtocols;
        event.data.data32[0] = x.atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(x.connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(x.connection);
        std::fprintf(stderr, "pingwatch: asked 0x%x to close\n", window);
        return 0;
    }
    std::fprintf(stderr, "pingwatch: watching 0x%x \"%s\"\n", window, x.title(window).c_str());
    std::printf("# window 0x%x interval %.0f ms\n", window, options.intervalMs);
    std::fflush(stdout);

    std::map<uint32_t, Ping> out; // sent, not answered yet, by number
    uint32_t nextNumber = 1;
    double lastSentMs = -1e9;
    const double startMs = monotonicMs();
    long answered = 0;
    long lost = 0;
    double longest = 0;
    bool windowGone = false;

    auto sendPing = [&] {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = x.wmProtocols;
        event.data.data32[0] = x.netWmPing;
        event.data.data32[1] = XCB_CURRENT_TIME;
        event.data.data32[2] = window;
        event.data.data32[3] = kMarker;
        event.data.data32[4] = nextNumber;
        xcb_send_event(x.connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(x.connection);
        lastSentMs = monotonicMs();
        out[nextNumber++] = Ping{wallSeconds(), lastSentMs, false};
    };

    auto answer = [&](uint32_t number, double nowMs) {
        const auto it = out.find(number);
        if (it == out.end())
            return;
        // The X server delivers in order: a ping sent before this one and still out was
        // dropped, not delayed.
        for (auto earlier = out.begin(); earlier != it;) {
            writeLine(earlier->second.wall, "lost");
            ++lost;
            earlier = out.erase(earlier);
        }
        const double roundTrip = nowMs - it->second.sentMs;
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", roundTrip);
        if (it->second.notedLate)
            std::printf("# answered again after %.0f ms\n", roundTrip);
        writeLine(it->second.wall, text);
        ++answered;
        if (roundTrip > longest)
            longest = roundTrip;
        out.erase(it);
    };

    while (!stopRequested && !windowGone) {
        const double now = monotonicMs();
        if (options.durationSeconds > 0 && now - startMs >= options.durationSeconds * 1000.0)
            break;
        if (out.empty() && now - lastSentMs >= options.intervalMs)
            sendPing();
        for (auto& [number, ping] : out) {
            if (!ping.notedLate && now - ping.sentMs >= options.lateMs) {
                ping.notedLate = true;
                std::printf("# no answer since %.3f (%.0f ms so far)\n", ping.wall,
                            now - ping.sentMs);
                std::fflush(stdout);
            }
        }

        double waitMs = out.empty() ? options.intervalMs - (monotonicMs() - lastSentMs) : 50;
        if (waitMs < 0)
            waitMs = 0;
        pollfd descriptor{xcb_get_file_descriptor(x.connection), POLLIN, 0};
        const int ready = poll(&descriptor, 1, int(waitMs + 0.999));
        if (ready < 0 && errno != EINTR)
            break;
        while (xcb_generic_event_t* generic = xcb_poll_for_event(x.connection)) {
            const auto event = owned(generic);
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(generic);
                if (message->type == x.wmProtocols && message->format == 32
                    && message->data.data32[0] == x.netWmPing
                    && message->data.data32[3] == kMarker)
                    answer(message->data.data32[4], monotonicMs());
            } else if (type == XCB_DESTROY_NOTIFY) {
                if (reinterpret_cast<xcb_destroy_notify_event_t*>(generic)->window == window)
                    windowGone = true;
            }
        }
        if (xcb_connection_has_error(x.connection)) {
            std::fprintf(stderr, "pingwatch: the display connection broke\n");
            break;
        }
    }

    const double end = monotonicMs();
    for (const auto& [number, ping] : out) {
        std::printf("# no answer after %.0f ms when the watch ended\n", end - ping.sentMs);
        writeLine(ping.wall, "lost");
        ++lost;
    }
    std::printf("# %ld answered, %ld lost, longest round trip %.1f ms%s\n", answered, lost,
                longest, windowGone ? ", the window went away" : "");
    std::fflush(stdout);
    std::fprintf(stderr, "pingwatch: %ld answered, %ld lost, longest %.1f ms%s\n", answered,
                 lost, longest, windowGone ? "; the window went away" : "");
    return 0;
}
