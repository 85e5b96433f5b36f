// Seconds from starting a program to the first top-level window it maps on
// the X display, measured from the X server's own notifications rather than
// by polling: the root window's SubstructureNotify events arrive the moment
// the program maps its window, and nothing runs beside the program while it
// starts.
//
//   bench_startup <program> [arguments...]
//
// Prints the seconds, a blank and the processor seconds the program had used
// by then (user and system, all its threads; less swayed by a loaded
// machine than the clock), with a trailing newline, then ends the program and
// the programs it started (SIGTERM to its process group). The program's own
// output goes to standard error, so standard output carries only the
// figures. The clock starts in the child just before exec, so the fork and
// the measuring tool's own start are not counted; it stops when the
// MapNotify of a window that carries the program's _NET_WM_PID (or of a
// window without one: the first window mapped after launch) is read.
// Override-redirect windows (tool tips, pop-up menus) are passed over.
// Exit code 0 on a measure, 1 when the program ended or never mapped a
// window in time, 2 on a usage or display error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 120000;
// How often an idle wait looks whether the program has already ended.
constexpr int kExitCheckMs = 50;
constexpr int kExecFailed = 127;
constexpr double kNsPerSecond = 1e9;
constexpr double kMsPerSecond = 1e3;

double Seconds(const timespec &time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / kNsPerSecond;
}

double Now()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return Seconds(now);
}

// A window may be gone before its property is read; that is no error here.
int IgnoreXError(Display *, XErrorEvent *)
{
    return 0;
}

// True when the window names the process as its owner or names none.
bool OwnedBy(Display *display, Window window, pid_t pid)
{
    const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &remaining, &data)
            != Success
        || !data)
        return true;
    // Xlib hands 32-bit properties over as longs.
    const bool owned = items == 0 || format != 32
                       || static_cast<pid_t>(*reinterpret_cast<unsigned long *>(data)) == pid;
    XFree(data);
    return owned;
}

// User and system seconds of the process, all its threads; -1 when unknown.
double ProcessorSeconds(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE *file = std::fopen(path, "r");
    if (!file)
        return -1;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    // The fields after the command name, which may hold blanks, start with
    // the state (field 3); user and system time are fields 14 and 15.
    const char *rest = read ? std::strrchr(line, ')') : nullptr;
    unsigned long user = 0;
    unsigned long system = 0;
    if (!rest || std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
        return -1;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Runs argv[0] with the rest as its arguments; the child writes the time it
// calls exec into the shared page.
pid_t Launch(char **argv, volatile double *execTime)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // A group of its own, so that the programs it started end with it.
        setpgid(0, 0);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        *execTime = Now();
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(kExecFailed);
    }
    return pid;
}

// Ends the program and whatever it started: a helper left running (the
// desktop's answer to a question, say) would take processor time from the
// next launch.
void End(pid_t pid)
{
    kill(-pid, SIGTERM);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [arguments...]\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 2;
    }
    XSetErrorHandler(&IgnoreXError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    void *page = mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) {
        std::perror("mmap");
        return 2;
    }
    auto *execTime = static_cast<volatile double *>(page);
    *execTime = 0;
    const pid_t pid = Launch(argv + 1, execTime);
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }

    const double deadline = Now() + kTimeoutMs / kMsPerSecond;
    pollfd connection {ConnectionNumber(display), POLLIN, 0};
    while (Now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.override_redirect)
                continue;
            const double mapped = Now();
            if (!OwnedBy(display, event.xmap.window, pid))
                continue;
            std::printf("%.3f %.2f\n", mapped - *execTime, ProcessorSeconds(pid));
            End(pid);
            XCloseDisplay(display);
            return 0;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "%s: the program ended before it mapped a window\n", argv[0]);
            XCloseDisplay(display);
            return 1;
        }
        poll(&connection, 1, kExitCheckMs);
    }
    std::fprintf(stderr, "%s: no window within %d ms\n", argv[0], kTimeoutMs);
    End(pid);
    XCloseDisplay(display);
    return 1;
}
