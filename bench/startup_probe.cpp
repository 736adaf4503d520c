// Starts a program and waits for its first top-level window to be mapped on
// the X display; prints one line "<ms> <KiB>": the milliseconds from just
// before the program was started to the map, and the program's peak resident
// memory (VmHWM) at that moment. The program is then ended.
//
// With --until-logo, it then watches the middle of the window's upper half,
// where the splash brings its logo in, and adds a third figure: the
// milliseconds from the start to the first picture there that differs from
// the window's first painted one (the logo become visible).
//
//   startup_probe [--timeout-ms N] [--until-logo] <program> [arguments...]
//
// Exit status 0 when a window was mapped, 1 otherwise. bench/startup.sh runs it.

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long peakRssKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The pixels of the middle of the window's upper half (where the splash's
// logo comes in), or nothing when the window cannot be read.
std::vector<uint8_t> logoArea(xcb_connection_t* x, xcb_window_t window) {
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
    if (!geometry) return {};
    const int w = geometry->width, h = geometry->height;
    std::free(geometry);
    const int16_t left = int16_t(w / 2 - 60), top = int16_t(h * 30 / 100);
    const uint16_t width = 120, height = uint16_t(h * 17 / 100);
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, left, top, width, height, ~0u), nullptr);
    if (!image) return {};
    const uint8_t* data = xcb_get_image_data(image);
    std::vector<uint8_t> out(data, data + xcb_get_image_data_length(image));
    std::free(image);
    return out;
}

// Milliseconds from `start` to the first picture of the logo area that
// differs from the first painted one (not all black) by more than a faint
// trace; -1 when none within the time-out.
double waitForLogo(xcb_connection_t* x, xcb_window_t window, std::chrono::steady_clock::time_point start,
                   long timeoutMs) {
    using Clock = std::chrono::steady_clock;
    std::vector<uint8_t> painted;
    while (std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() < timeoutMs) {
        const std::vector<uint8_t> now = logoArea(x, window);
        const bool blank = std::all_of(now.begin(), now.end(), [](uint8_t b) { return b == 0; });
        if (!now.empty() && !blank) {
            if (painted.empty()) {
                painted = now;
            } else if (now.size() == painted.size()) {
                int changed = 0;
                for (size_t i = 0; i < now.size(); ++i) {
                    if (std::abs(int(now[i]) - int(painted[i])) >= 12) ++changed;
                }
                if (changed >= 16) return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
        }
        usleep(2000);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    long timeoutMs = 60'000;
    bool untilLogo = false;
    while (first < argc && argv[first][0] == '-') {
        if (std::strcmp(argv[first], "--timeout-ms") == 0 && first + 1 < argc) {
            timeoutMs = std::strtol(argv[first + 1], nullptr, 10);
            first += 2;
        } else if (std::strcmp(argv[first], "--until-logo") == 0) {
            untilLogo = true;
            ++first;
        } else {
            break;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--timeout-ms N] <program> [arguments...]\n", argv[0]);
        return 2;
    }

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "startup_probe: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so the mask is in force before the program starts.
    if (xcb_generic_error_t* error =
            xcb_request_check(x, xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &mask))) {
        std::fprintf(stderr, "startup_probe: cannot watch the root window (error %d)\n", error->error_code);
        std::free(error);
        return 2;
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        close(xcb_get_file_descriptor(x));
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "startup_probe: cannot start %s: %s\n", argv[first], std::strerror(errno));
        _exit(127);
    }

    const int fd = xcb_get_file_descriptor(x);
    bool mapped = false;
    double ms = 0;
    long rss = -1;
    xcb_window_t shown = XCB_NONE;
    while (!mapped) {
        const long left = timeoutMs - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (left <= 0) break;
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "startup_probe: %s ended before showing a window\n", argv[first]);
            return 1;
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::min<long>(left, 100)));
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !mapped) {
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                if (!map->override_redirect) {
                    ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                    rss = peakRssKiB(pid);
                    mapped = true;
                    shown = map->window;
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(x)) break;
    }
    double logoMs = -1;
    if (mapped && untilLogo) logoMs = waitForLogo(x, shown, start, timeoutMs);
    stop(pid);
    xcb_disconnect(x);
    if (!mapped) {
        std::fprintf(stderr, "startup_probe: no window within %ld ms\n", timeoutMs);
        return 1;
    }
    if (untilLogo) {
        if (logoMs < 0) {
            std::fprintf(stderr, "startup_probe: no logo within %ld ms\n", timeoutMs);
            return 1;
        }
        std::printf("%.1f %ld %.1f\n", ms, rss, logoMs);
    } else {
        std::printf("%.1f %ld\n", ms, rss);
    }
    return 0;
}
