#include "desktop/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace hs::testing {
namespace {

constexpr int kFirstDisplay = 90;
constexpr int kLastDisplay = 400;
constexpr int kAttempts = 12;
constexpr int kStartTimeoutMs = 20000;

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A number is free when neither its lock file nor its socket exists; Xvfb itself still
// refuses a number that another process grabbed in between, and we then move on.
bool display_free(int n) {
  return !exists("/tmp/.X" + std::to_string(n) + "-lock") &&
         !exists("/tmp/.X11-unix/X" + std::to_string(n));
}

void reap(pid_t pid) {
  for (int i = 0; i < 50; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Reads the display number Xvfb writes to -displayfd once it accepts connections.
// Returns -1 on end of file (it exited) and -2 on time-out.
int read_ready_number(int fd) {
  std::string text;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return -2;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[32];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return -1;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return std::atoi(text.c_str());
}

}  // namespace

bool XServer::try_display(int number, std::string& error) {
  int ready[2];
  if (::pipe(ready) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    ::close(ready[0]);
    ::close(ready[1]);
    return false;
  }
  if (pid == 0) {
    // The server must not outlive a test program that crashes.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    ::close(ready[0]);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    const std::string display = ":" + std::to_string(number);
    const std::string fd = std::to_string(ready[1]);
    // -noreset: by default the server resets when its last client leaves, and a test that
    // opens the next window during that reset would find no display.
    ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
             "-noreset", "-displayfd", fd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ready[1]);
  const int got = read_ready_number(ready[0]);
  ::close(ready[0]);
  if (got == number) {
    pid_ = pid;
    display_ = number;
    return true;
  }
  ::kill(pid, SIGTERM);
  reap(pid);
  error = got == -2 ? "Xvfb did not become ready in time"
                    : "Xvfb exited on display :" + std::to_string(number);
  return false;
}

bool XServer::start(std::string& error) {
  if (running()) return true;
  int attempts = 0;
  for (int n = kFirstDisplay; n <= kLastDisplay && attempts < kAttempts; ++n) {
    if (!display_free(n)) continue;
    ++attempts;
    if (try_display(n, error)) break;
  }
  if (!running()) {
    if (error.empty()) error = "no free X display number";
    error = "cannot start Xvfb (" + error + ")";
    return false;
  }
  const char* old = std::getenv("DISPLAY");
  had_display_ = old != nullptr;
  if (had_display_) previous_display_ = old;
  ::setenv("DISPLAY", (":" + std::to_string(display_)).c_str(), 1);
  // Mesa's software rasteriser: the same pictures on every machine, no GPU needed.
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  return true;
}

void XServer::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  reap(pid_);
  pid_ = -1;
  display_ = -1;
  if (had_display_) {
    ::setenv("DISPLAY", previous_display_.c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
}

}  // namespace hs::testing
