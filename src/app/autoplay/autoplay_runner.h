#pragma once
// A whole run of the built-in player with no window and no person: the game from the splash
// on, the player's input (recorded to a tape when asked), or a tape played back instead of
// the player, and the transcript of what happened.
#include <memory>
#include <ostream>
#include <string>

#include "app/autoplay/transcript.h"
#include "app/common/options.h"
#include "platform/core/engine.h"

namespace hs::autoplay {

struct AutoplayResult {
  int exit_code = 0;  // 0 done, 1 the player got stuck or the tape could not be written, 2 bad options
  std::string ended;  // why the run stopped, as the summary says it
  RunSummary summary;
};

// What the command line does not choose: a test may want a player that never fires.
struct PlayerStyle {
  bool hunts = true;
  bool approaches = false;  // a player that does not hunt walks up to the animals
  bool pauses = false;      // pauses once in each mission
};

// Runs `--autoplay` (with `--record FILE`) or `--replay FILE` headless; the transcript goes
// to `out`. The same call serves the program and the end-to-end tests.
AutoplayResult run_autoplay(app::Options options, std::ostream& out, PlayerStyle style = {});

// One run of the player or of a tape, frame by frame, for any loop that drives the engine
// (the headless loop below, or the window's). Use: prepare() before app::prepare_run(),
// started() after it, begin() once the engine has its first scene, then before_frame() and
// after_frame() around every frame until before_frame() says stop, and finish().
class AutoplaySession {
 public:
  AutoplaySession(std::ostream& out, PlayerStyle style);
  ~AutoplaySession();
  // Reads the tape or the mission plan and adjusts the options (seed, step, folder); returns
  // an error text.
  std::string prepare(app::Options& options);
  // The run state is fresh: stays off line when recording or replaying, and sets or
  // snapshots the saved progress.
  void started();
  void begin(Engine& engine);
  // Acts for the coming frame; false when the run is over (ended() says why).
  bool before_frame(Engine& engine);
  void after_frame(Engine& engine);
  // The summary, and the tape written when recording.
  AutoplayResult finish(Engine& engine);
  const std::string& ended() const;
  // Mission outcomes seen so far.
  int outcomes() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// SIGINT and SIGTERM end a run at the next frame, with its summary (the program's run only).
void install_stop_signals();
// Asks the running autoplay to stop, as the signals do.
void request_stop();

}  // namespace hs::autoplay
