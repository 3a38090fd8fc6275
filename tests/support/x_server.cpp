/*
 * Starts a private Xvfb for a test, runs fresh-process scenarios of the test executable while
 * reading their output, and inspects or acts on X windows. XServer's constructor tries display
 * numbers until an Xvfb it spawned answers xdpyinfo and owns the lock file, then sets DISPLAY; the
 * destructor ends that server. Child gathers the scenario's output from a non-blocking pipe that
 * running, wait_for and wait_exit drain before each check, and every wait has a time limit. The
 * window helpers run X tools or open their own Xlib connection with errors ignored.
 */
#include "x_server.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// Xlib's own request macros, for a request of an extension that has no
// client library here; last, as they define names the C++ headers use.
#include <X11/Xlibint.h>
#include <X11/extensions/XResproto.h>

namespace tavtest {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bool exists(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

pid_t spawn(const std::vector<std::string> &argv, int out_fd) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(out_fd >= 0 ? out_fd : null, 1);
    dup2(out_fd >= 0 ? out_fd : null, 2);
    setpgid(0, 0);
    // The server ends with the test process, however that ends (an X error
    // or a timeout ends it without its destructors).
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent had already exited before prctl, the child has been re-parented and the death
    // signal would never come, so it gives up.
    if (getppid() == 1) _exit(127);
    std::vector<char *> args;
    for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// Ends a process of ours: TERM, then KILL when it does not end in time.
void end_process(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto start = Clock::now();
  int status;
  // The process is polled every 10 ms; after 3 seconds SIGKILL follows, and a blocking waitpid
  // reaps the process so no zombie remains either way.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (seconds_since(start) > 3.0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

bool have_x_server() {
  for (const char *tool : {"Xvfb", "xdpyinfo", "xwd", "xwdtopnm", "xwininfo", "xprop", "xdotool"})
    if (find_tool(tool).empty()) return false;
  return true;
}

XServer::XServer(const std::string &screen, const std::vector<std::string> &extra) {
  const std::string xvfb = find_tool("Xvfb");
  const std::string xdpyinfo = find_tool("xdpyinfo");
  if (xvfb.empty() || xdpyinfo.empty()) return;
  // Display numbers from a start that differs between test processes; a
  // number whose socket or lock exists belongs to another server.
  const int first = 100 + static_cast<int>(getpid() % 800);
  // For example, process id 12345 gives 12345 % 800 = 345, so numbers 445 to 544 are tried; all
  // numbers stay between 100 and 998.
  for (int n = first; n < first + 100; ++n) {
    const std::string number = std::to_string(n);
    if (exists("/tmp/.X11-unix/X" + number) || exists("/tmp/.X" + number + "-lock")) continue;
    // -noreset: the server must not reset when its last client leaves, which
    // would refuse the connections of the next moment.
    std::vector<std::string> argv = {xvfb, ":" + number, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const pid_t pid = spawn(argv, -1);
    if (pid < 0) return;
    const auto start = Clock::now();
    bool answered = false, ended = false;
    // Each candidate has up to 15 seconds to answer, checked every 50 ms.
    while (!answered && !ended && seconds_since(start) < 15.0) {
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;  // another server took the number meanwhile
        break;
      }
      const ProcessResult r = run_program({xdpyinfo, "-display", ":" + number}, "/");
      // It must be our server that answers: its lock file names our pid.
      if (r.exit_status == 0) {
        std::ifstream lock("/tmp/.X" + number + "-lock");
        long owner = 0;
        // The lock file's first number is read as the owning process id; an unreadable file leaves
        // owner at 0, which never matches.
        lock >> owner;
        if (owner == pid) answered = true;
      }
      if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (answered) {
      pid_ = pid;
      display_ = ":" + number;
      setenv("DISPLAY", display_.c_str(), 1);
      return;
    }
    // A server that neither answered nor ended is stopped before the next number is tried.
    if (!ended) end_process(pid);
  }
}

XServer::~XServer() {
  unsetenv("DISPLAY");
  end_process(pid_);
}

Child::Child(const std::string &scenario, const std::string &dir) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return;
  std::fflush(nullptr);
  const std::string self = self_program();
  pid_ = fork();
  if (pid_ == 0) {
    close(pipe_fds[0]);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(pipe_fds[1], 1);
    // Standard output and error share one pipe, so out_ holds them interleaved in the order the
    // child wrote them.
    dup2(pipe_fds[1], 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl(self.c_str(), self.c_str(), "--fresh", scenario.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  // Closing the parent's write end lets read return 0 once the child's copies are closed.
  close(pipe_fds[1]);
  fd_ = pipe_fds[0];
  // Non-blocking, so drain returns as soon as the pipe is empty instead of waiting for more
  // output.
  fcntl(fd_, F_SETFL, O_NONBLOCK);
}

Child::~Child() {
  if (!ended_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (fd_ >= 0) close(fd_);
}

void Child::drain() {
  if (fd_ < 0) return;
  // read returns -1 on an empty non-blocking pipe and 0 at end of file; either one stops the loop.
  char buf[4096];
  ssize_t n;
  while ((n = read(fd_, buf, sizeof buf)) > 0) out_.append(buf, static_cast<std::size_t>(n));
}

bool Child::running() {
  // Draining before waitpid, and once more after the exit is seen, collects output the child wrote
  // just before it ended.
  drain();
  if (ended_ || pid_ <= 0) return false;
  int status;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    ended_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    drain();
    return false;
  }
  return true;
}

bool Child::wait_for(const std::string &text, double seconds) {
  const auto start = Clock::now();
  for (;;) {
    const bool alive = running();
    // Output is checked after running(), so text printed just before the child exits still counts.
    if (out_.find(text) != std::string::npos) return true;
    if (!alive || seconds_since(start) > seconds) return false;
    // poll serves as a wait of up to 20 ms that returns early when output arrives.
    pollfd p{fd_, POLLIN, 0};
    poll(&p, 1, 20);
  }
}

bool Child::wait_exit(double seconds) {
  const auto start = Clock::now();
  while (running()) {
    if (seconds_since(start) > seconds) return false;
    pollfd p{fd_, POLLIN, 0};
    poll(&p, 1, 20);
  }
  return true;
}

const std::string &Child::output() {
  drain();
  return out_;
}

bool repeat_until(const std::function<void()> &action, const std::function<bool()> &done, double seconds) {
  const auto start = Clock::now();
  while (seconds_since(start) < seconds) {
    action();
    // After each action, done() is tried ten times 20 ms apart, so the action repeats about every
    // 200 ms; done() is asked once more when time is up.
    for (int i = 0; i < 10; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return done();
}

ProcessResult run_shell(const std::string &command, const std::string &dir) {
  return run_program({"/bin/sh", "-c", command}, dir);
}

Rgb window_pixels(unsigned long window, const std::string &dir) {
  Rgb img;
  const ProcessResult r = run_shell("xwd -silent -id " + std::to_string(window) + " | xwdtopnm 2>/dev/null", dir);
  const std::string &b = r.out;
  int w = 0, h = 0, maxval = 0, used = 0;
  // Colour-mapped windows come with 16-bit samples.
  if (std::sscanf(b.c_str(), "P6 %d %d %d%n", &w, &h, &maxval, &used) != 3 || (maxval != 255 && maxval != 65535))
    return img;
  // %n recorded the header's length; the + 1 skips the single whitespace byte that follows maxval
  // in a P6 file.
  const std::size_t start = static_cast<std::size_t>(used) + 1;
  const std::size_t samples = static_cast<std::size_t>(w) * h * 3;
  const std::size_t bytes = maxval == 255 ? 1 : 2;
  // Output shorter than the header plus all samples leaves img empty.
  if (b.size() < start + samples * bytes) return img;
  img.width = w;
  img.height = h;
  img.pixels.resize(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(b.data()) + start + i * bytes;
    // A 16-bit sample, most significant byte first, is divided by 257: 0xFFFF gives 65535 / 257 =
    // 255, and 0x8080 gives 32896 / 257 = 128.
    img.pixels[i] = bytes == 1 ? p[0] : static_cast<unsigned char>(((p[0] << 8) | p[1]) / 257);
  }
  return img;
}

std::string window_title(unsigned long window, const std::string &dir) {
  const ProcessResult r = run_program({find_tool("xprop"), "-id", std::to_string(window), "WM_NAME"}, dir);
  // The title is the text between the first and last double quote of xprop's output; with fewer
  // than two quotes it is empty.
  const std::size_t a = r.out.find('"'), b = r.out.rfind('"');
  return a != std::string::npos && b > a ? r.out.substr(a + 1, b - a - 1) : std::string();
}

bool window_geometry(unsigned long window, const std::string &dir, int *x, int *y, int *w, int *h) {
  const ProcessResult r = run_program({find_tool("xwininfo"), "-id", std::to_string(window)}, dir);
  if (r.exit_status != 0) return false;
  // Each value is the integer sscanf reads just after its key, with leading blanks skipped; &&
  // stops at the first key not found and leaves the later outputs untouched.
  const auto value = [&](const char *key, int *out) {
    const std::size_t at = r.out.find(key);
    return at != std::string::npos && std::sscanf(r.out.c_str() + at + std::char_traits<char>::length(key), "%d", out) == 1;
  };
  return value("Absolute upper-left X:", x) && value("Absolute upper-left Y:", y) && value("Width:", w) &&
         value("Height:", h);
}

namespace {
// A window that has gone, or a client that has: the server's error is no
// fault of the test.
int ignore_x_error(Display *, XErrorEvent *) { return 0; }

// Runs a request on a connection of its own, as another client would; the
// window may have gone already: the server's error is then no fault.
void as_another_client(const std::function<void(Display *)> &request) {
  Display *d = XOpenDisplay(nullptr);
  if (d == nullptr) return;
  // The error handler is process-wide, so it is swapped in only while this connection lives and is
  // restored afterwards.
  const XErrorHandler before = XSetErrorHandler(ignore_x_error);
  request(d);
  // XSync waits for the server's replies, so any error arrives while errors are still being
  // ignored.
  XSync(d, False);
  XCloseDisplay(d);
  XSetErrorHandler(before);
}
}  // namespace

void send_close_request(unsigned long window) {
  as_another_client([window](Display *d) {
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window.
    XSendEvent(d, window, False, NoEventMask, &ev);
  });
}

void destroy_window(unsigned long window) {
  as_another_client([window](Display *d) { XDestroyWindow(d, window); });
}

int client_fonts(unsigned long resource) {
  Display *dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) return -1;
  const XErrorHandler before = XSetErrorHandler(ignore_x_error);
  int major = 0, first_event = 0, first_error = 0;
  int fonts = -1;
  // XQueryExtension supplies the extension's major opcode, which the hand-built request carries in
  // reqType.
  if (XQueryExtension(dpy, XRES_NAME, &major, &first_event, &first_error)) {
    const Atom font_type = XInternAtom(dpy, "FONT", False);
    // The request X-Resource's QueryClientResources: the resources of the
    // client by type, as counts.
    LockDisplay(dpy);
    // The request is written into Xlib's output buffer under the display lock, as Xlib's own
    // request code does.
    xXResQueryClientResourcesReq *req;
    GetReq(XResQueryClientResources, req);
    req->reqType = static_cast<CARD8>(major);
    req->XResReqType = X_XResQueryClientResources;
    req->xid = static_cast<CARD32>(resource);
    xXResQueryClientResourcesReply reply;
    // _XReply reads the reply header; num_types entries of sz_xXResType bytes follow it and are
    // read one by one, and the count of the FONT atom's entry is kept.
    if (_XReply(dpy, reinterpret_cast<xReply *>(&reply), 0, xFalse)) {
      fonts = 0;
      for (CARD32 i = 0; i < reply.num_types; ++i) {
        xXResType type;
        _XRead(dpy, reinterpret_cast<char *>(&type), sz_xXResType);
        if (type.resource_type == font_type) fonts = static_cast<int>(type.count);
      }
    }
    UnlockDisplay(dpy);
    SyncHandle();
  }
  XCloseDisplay(dpy);
  XSetErrorHandler(before);
  return fonts;
}

}  // namespace tavtest
