#pragma once
// A private X server for window tests: Xvfb on a free display number, started and
// stopped by the test program itself, with software GL so no GPU is needed.
#include <sys/types.h>

#include <string>

namespace hs::testing {

class XServer {
 public:
  XServer() = default;
  ~XServer() { stop(); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Starts Xvfb with one 1280x720x24 screen, waits until it accepts clients and points
  // DISPLAY at it. False with the reason when no server could be started.
  bool start(std::string& error);
  void stop();
  bool running() const { return pid_ > 0; }
  int display() const { return display_; }

 private:
  // One attempt on display `number`: true when it came up, false if it exited or timed out.
  bool try_display(int number, std::string& error);

  pid_t pid_ = -1;
  int display_ = -1;
  std::string previous_display_;
  bool had_display_ = false;
};

}  // namespace hs::testing
