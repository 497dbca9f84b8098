// SPDX-License-Identifier: GPL-3.0-or-later
// velqua-first-paint COMMAND [ARGUMENT...]: starts COMMAND on the X display
// and prints the milliseconds until its first pixels reach the screen, found
// by reading rows of the screen's pixels every few hundred microseconds (a
// tool that waits for the window to be mapped would not see when it is
// painted). Then ends the command. Meant for a fresh X server whose screen
// is all one colour (Xvfb -br).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kRows = 16;
constexpr auto kGiveUp = std::chrono::seconds(20);

// The screen's rows at kRows heights, as the server has them now.
std::vector<unsigned long> Rows(Display* display, Window root, int width, int height)
{
    std::vector<unsigned long> pixels;
    for (int i = 0; i < kRows; ++i) {
        const int y = height * (2 * i + 1) / (2 * kRows);
        XImage* row = XGetImage(display, root, 0, y, unsigned(width), 1, AllPlanes, ZPixmap);
        if (row == nullptr)
            continue;
        for (int x = 0; x < width; ++x)
            pixels.push_back(XGetPixel(row, x, 0));
        XDestroyImage(row);
    }
    return pixels;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: velqua-first-paint COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("velqua-first-paint: no X display\n", stderr);
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    const std::vector<unsigned long> before = Rows(display, root, width, height);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::fprintf(stderr, "velqua-first-paint: cannot start %s\n", argv[1]);
        return 1;
    }
    double painted = -1;
    while (std::chrono::steady_clock::now() - start < kGiveUp) {
        if (Rows(display, root, width, height) != before) {
            painted =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    if (painted < 0) {
        std::fputs("velqua-first-paint: nothing was painted\n", stderr);
        return 1;
    }
    std::printf("%.1f\n", painted);
    return 0;
}
