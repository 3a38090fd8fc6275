// X servers and plots in child processes for the tests of the graphics
// windows: every test starts an Xvfb of its own on a free display number,
// sets DISPLAY for itself only and kills the server by its process id at the
// end. A plot that waits for the user runs in a child process whose output
// is read while it runs; every wait is bounded, so no test can block.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support.h"

namespace tavtest {

// True when Xvfb and the X tools the tests use are installed.
bool have_x_server();

// An Xvfb of its own: screen is WIDTHxHEIGHTxDEPTH, extra more options
// ("-cc", "5"). The display answers (xdpyinfo) once the constructor returns
// with ok() true; DISPLAY then names it until the destructor, which kills the
// server and unsets DISPLAY.
class XServer {
 public:
  explicit XServer(const std::string &screen = "1280x1024x24", const std::vector<std::string> &extra = {});
  ~XServer();
  XServer(const XServer &) = delete;
  XServer &operator=(const XServer &) = delete;
  bool ok() const { return pid_ > 0; }
  const std::string &display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A fresh-process scenario of the running test executable, started in dir
// with the test's environment; its standard output and error are read while
// it runs. The destructor kills it when it still runs.
class Child {
 public:
  Child(const std::string &scenario, const std::string &dir);
  ~Child();
  Child(const Child &) = delete;
  Child &operator=(const Child &) = delete;
  // Waits until the output holds text; false after seconds.
  bool wait_for(const std::string &text, double seconds);
  // Waits for the end; false after seconds (the child then still runs).
  bool wait_exit(double seconds);
  bool running();
  // Exit status once it has ended (-1 for a signal).
  int status() const { return status_; }
  // Everything printed so far.
  const std::string &output();

 private:
  void drain();
  pid_t pid_ = -1;
  int fd_ = -1;
  int status_ = -1;
  bool ended_ = false;
  std::string out_;
};

// Repeats an action every 200 ms until done() or seconds have passed; true
// when done() became true.
bool repeat_until(const std::function<void()> &action, const std::function<bool()> &done, double seconds);

// Runs a shell command line in dir (the X tools and netpbm pipes).
ProcessResult run_shell(const std::string &command, const std::string &dir);

// The pixels of a window as 8-bit RGB (xwd piped through xwdtopnm); empty
// when the window cannot be read.
struct Rgb {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;  // 3 bytes a pixel, rows from the top
  unsigned rgb(int x, int y) const {
    const unsigned char *p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
    return (static_cast<unsigned>(p[0]) << 16) | (static_cast<unsigned>(p[1]) << 8) | p[2];
  }
};
Rgb window_pixels(unsigned long window, const std::string &dir);

// The text of a property of a window (xprop), e.g. the title of WM_NAME.
std::string window_title(unsigned long window, const std::string &dir);

// Position and size of a window on the screen (xwininfo); false when there
// is no such window.
bool window_geometry(unsigned long window, const std::string &dir, int *x, int *y, int *w, int *h);

// Sends the close request of a window manager (WM_DELETE_WINDOW) to a window.
// The window may have gone already: the server's error is then no fault.
void send_close_request(unsigned long window);

// Destroys a window from a connection of its own, as another client (or
// "xdotool windowclose") does; a window that is gone already is no fault.
void destroy_window(unsigned long window);

// The number of fonts that the client which made the X resource (a window)
// has open on the server, by the server's X-Resource extension; -1 when it
// cannot be told.
int client_fonts(unsigned long resource);

}  // namespace tavtest
