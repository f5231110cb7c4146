/*
 * Drives the game frame by frame with input from either an automatic player or a recorded tape,
 * and reports how the run ended. A session must be used in order: prepare, started, begin, then
 * before_frame and after_frame around each engine frame, and finish last. They share one State, in
 * which before_frame supplies input and decides whether to go on, and after_frame counts frames
 * and notes new mission outcomes. When recording, the hands are also given a tape, which finish
 * saves.
 */
#include "app/autoplay/autoplay_runner.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/autoplay/input_tape.h"
#include "app/autoplay/player.h"
#include "app/autoplay/senses.h"
#include "app/common/game_setup.h"
#include "core/SavedProgress.h"
#include "platform/services/device.h"
#include "platform/input/input.h"
#include "platform/core/log.h"

namespace hs::autoplay {
namespace {

// A signal handler may do little more than set a flag of this type. The loop polls it between
// frames, so a stopped run still reaches finish and saves its tape.
volatile std::sig_atomic_t g_stop = 0;
extern "C" void on_stop_signal(int) { g_stop = 1; }

// A person gets nowhere for this long: something on screen is not what the player knows.
constexpr double kStuckSeconds = 20 * 60;

// The stored values a tape carries. A new value that influences play has to be added here, or a
// replay would start without it. The gun range includes its last key.
std::vector<std::string> progress_keys() {
  std::vector<std::string> keys = {std::string(SavedProgress::Unlocked), std::string(SavedProgress::Coins),
                                   std::string(SavedProgress::Selection),
                                   std::string(SavedProgress::CurrentMission),
                                   std::string(SavedProgress::GDPRConsentAd),
                                   std::string(SavedProgress::GM_FPS_D)};
  for (int g = SavedProgress::FirstGunKey; g <= SavedProgress::LastGunKey; ++g)
    keys.push_back(SavedProgress::GunKey(g));
  return keys;
}

// The progress a recorded run started from, so its replay starts from the same.
std::vector<std::pair<std::string, int>> progress_snapshot() {
  std::vector<std::pair<std::string, int>> values;
  for (const std::string& key : progress_keys()) values.emplace_back(key, SavedProgress::GetInt(key));
  return values;
}

// A replay plays in a folder of its own unless one is named, so it never changes the
// player's real progress.
class ReplayFolder {
 public:
  std::string make() {
    std::string pattern = (std::filesystem::temp_directory_path() / "huntscope-replay-XXXXXX").string();
    // mkdtemp writes the final name into the buffer itself, which is why it gets the string's own
    // data. On failure the path stays empty and the destructor removes nothing.
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    path_ = pattern;
    return path_;
  }
  ~ReplayFolder() {
    // The error-code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::string path_;
};

// A replay starts from the progress on its tape and overwrites the store with it, so it
// plays only where there is nothing to lose: a folder that does not exist yet or is empty.
std::string replay_folder_problem(const std::string& dir) {
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) return {};
  if (!std::filesystem::is_directory(dir, ec)) return "--data-dir " + dir + " is not a folder";
  // A folder that cannot be listed sets the error code and is refused like a full one.
  if (std::filesystem::is_empty(dir, ec) && !ec) return {};
  return "the data folder " + dir +
         " is not empty and may hold a player's progress; a replay plays in a new or empty "
         "folder (leave out --data-dir for a temporary one)";
}

// A tape is written when the run ends; a folder that is not there is a mistake in the
// command, found before the run rather than after it.
std::string record_problem(const std::string& path) {
  const std::filesystem::path file(path);
  // A bare file name has no parent path, so the current folder is checked instead.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    return "--record: the folder " + folder.string() + " does not exist";
  if (std::filesystem::is_directory(file, ec)) return "--record: " + path + " is a folder";
  return {};
}

// A run uses one side only: the player when live, or the tape with the index of its next unplayed
// event when replaying.
struct Source {
  std::optional<Player> player;
  InputTape replay;
  size_t next_event = 0;
};

std::string plan_from(const app::Options& o, Plan& plan) {
  // A mission list wins over a single mission when both are given; with neither, the plan keeps
  // its default.
  if (!o.missions.empty()) {
    MissionListParse list = parse_mission_list(o.missions);
    if (!list.error.empty()) return "--missions: " + list.error;
    plan.missions = list.missions;
  } else if (o.mission) {
    plan.missions = {*o.mission};
  }
  plan.count = o.count;
  plan.environment = o.environment;
  plan.rifle = o.rifle;
  return {};
}

}  // namespace

void install_stop_signals() {
  std::signal(SIGINT, on_stop_signal);
  std::signal(SIGTERM, on_stop_signal);
}

void request_stop() { g_stop = 1; }

struct AutoplaySession::State {
  State(std::ostream& o, PlayerStyle st) : out(o), style(st), transcript(o) {}
  std::ostream& out;
  PlayerStyle style;
  app::Options options;
  Source source;
  ReplayFolder folder;
  bool replaying = false;
  InputTape recording;
  std::optional<Eyes> eyes;
  std::optional<Hands> hands;
  Input* input = nullptr;
  Transcript transcript;
  std::uint64_t frame = 0;
  // Starts at 0, so the limit for the first mission counts from the engine's own time zero.
  double last_outcome_at = 0;
  // The count last seen, compared with the transcript's to notice a new outcome.
  int outcomes = 0;
  std::string ended;
  int exit_code = 0;
};

AutoplaySession::AutoplaySession(std::ostream& out, PlayerStyle style)
    : s_(std::make_unique<State>(out, style)) {}
// Defined here because the unique_ptr needs the full State type to delete it.
AutoplaySession::~AutoplaySession() = default;
const std::string& AutoplaySession::ended() const { return s_->ended; }
int AutoplaySession::outcomes() const { return s_->transcript.outcomes(); }

// Changes the caller's options as well as the session's copy, so whatever sets up the engine must
// use them afterwards. Returns an error text, or an empty string on success.
std::string AutoplaySession::prepare(app::Options& options) {
  // Clears a stop left by an earlier session in this process; a request made before this point is
  // lost.
  g_stop = 0;
  s_->replaying = !options.replay.empty();
  if (s_->replaying) {
    TapeLoad load = load_tape(options.replay);
    if (!load.error.empty()) return "--replay: " + load.error;
    s_->source.replay = std::move(load.tape);
    // The tape's seed and step override the command line, because its events are tied to frame
    // numbers and fit only a run that advances the same way.
    options.seed = s_->source.replay.seed;
    options.seed_given = true;
    options.step = s_->source.replay.step;
    if (options.data_dir.empty()) options.data_dir = s_->folder.make();
    else if (std::string e = replay_folder_problem(options.data_dir); !e.empty())
      return "--replay: " + e;
  } else {
    if (!options.record.empty())
      if (std::string e = record_problem(options.record); !e.empty()) return e;
    Plan plan;
    if (std::string e = plan_from(options, plan); !e.empty()) return e;
    plan.hunts = s_->style.hunts;
    plan.approaches = s_->style.approaches;
    plan.pauses = s_->style.pauses;
    s_->source.player.emplace(std::move(plan));
  }
  // --scene would skip the menus the player walks through; --mission is its first mission.
  options.scene.clear();
  s_->options = options;
  return {};
}

void AutoplaySession::started() {
  const app::Options& o = s_->options;
  // Network answers arrive when the sockets say, not at a frame the tape could hold; runs
  // that are recorded or replayed stay off line so both see the same game.
  if (s_->replaying || !o.record.empty()) force_internet(false);
  // run_autoplay calls this before creating the engine, so the game starts with the tape's
  // progress already stored.
  if (s_->replaying)
    for (const auto& [key, value] : s_->source.replay.progress) SavedProgress::SetInt(key, value);
  s_->recording.seed = o.seed;
  s_->recording.step = o.step;
  if (!o.record.empty()) s_->recording.progress = progress_snapshot();
}

void AutoplaySession::begin(Engine& engine) {
  s_->input = &install_input(engine);
  s_->eyes.emplace(engine);
  s_->hands.emplace(*s_->input, s_->options.record.empty() ? nullptr : &s_->recording,
                    is_android());
  s_->transcript.observe(engine);
}

bool AutoplaySession::before_frame(Engine& engine) {
  State& s = *s_;
  // The comma stores the reason and then returns false, which ends the loop before another frame
  // runs.
  if (g_stop) return s.ended = "stopped by a signal", false;
  // A negative limit means none; a limit of 600 runs frames 0 to 599.
  if (s.options.frames >= 0 && s.frame >= static_cast<std::uint64_t>(s.options.frames))
    return s.ended = "frame limit reached", false;
  const double now = engine.time().real_time;
  s.hands->set_frame(s.frame);
  if (s.replaying) {
    if (s.frame >= s.source.replay.end_frame) return s.ended = "the tape is played", false;
    auto& events = s.source.replay.events;
    // Pushes all events of this frame. The tape must be sorted by frame, since an event from a
    // frame already past would never match and would hold back those behind it.
    while (s.source.next_event < events.size() && events[s.source.next_event].frame == s.frame)
      push_event(events[s.source.next_event++], *s.input);
    return true;
  }
  if (s.source.player->done()) return s.ended = "the missions asked for are played", false;
  // Being stuck is the one ending here that sets a failing exit code; the others leave it at 0.
  if (now - s.last_outcome_at > kStuckSeconds) {
    s.ended = "no mission ended in " + std::to_string(static_cast<int>(kStuckSeconds)) + " s";
    s.exit_code = 1;
    return false;
  }
  s.source.player->act(*s.eyes, *s.hands, now, s.transcript.outcomes());
  return true;
}

void AutoplaySession::after_frame(Engine& engine) {
  State& s = *s_;
  // From here the counter is both the number of frames done and the index of the next, so finish
  // can save it as the tape's end: after 600 frames a replay stops on reaching 600.
  ++s.frame;
  s.transcript.observe(engine);
  if (s.transcript.outcomes() != s.outcomes) {
    s.outcomes = s.transcript.outcomes();
    s.last_outcome_at = engine.time().real_time;
  }
}

AutoplayResult AutoplaySession::finish(Engine& engine) {
  State& s = *s_;
  // No reason was recorded, so the loop was left through the quit request and not by before_frame.
  if (s.ended.empty()) s.ended = "the game or its window closed";
  log_info("autoplay: " + s.ended);
  s.transcript.finish(engine);
  AutoplayResult result{s.exit_code, s.ended, s.transcript.summary()};
  if (!s.options.record.empty()) {
    s.recording.end_frame = s.frame;
    if (std::string e = save_tape(s.recording, s.options.record); !e.empty()) {
      log_error("--record: " + e);
      // A lost recording fails the run even if the play itself went well.
      result.exit_code = 1;
    }
  }
  return result;
}

AutoplayResult run_autoplay(app::Options options, std::ostream& out, PlayerStyle style) {
  AutoplaySession session(out, style);
  std::string e = session.prepare(options);
  // The session goes first because it may replace the seed, step and data folder that the general
  // preparation receives.
  if (e.empty()) e = app::prepare_run(options);
  if (!e.empty()) {
    log_error(e);
    return {2, e, {}};
  }
  session.started();
  auto engine = app::create_game_engine(options);
  app::load_first_scene(*engine, options);
  session.begin(*engine);
  const auto started = std::chrono::steady_clock::now();
  for (std::uint64_t frame = 0; session.before_frame(*engine); ++frame) {
    // Game time advances by a fixed step however long the frame really took, which a replay relies
    // on.
    engine->frame(options.step);
    session.after_frame(*engine);
    // Tested after after_frame, so the frame in which the game quit still counts towards the tape.
    if (engine->quit_requested()) break;
    if (options.time_warp > 0) {
      // Each deadline is measured from the start, so a late wake-up does not add up. With a step
      // of 0.02 and a warp of 2, the 100th frame is due after 1 second; a warp of 0 runs without
      // waiting.
      auto due = started + std::chrono::duration<double>((frame + 1) * options.step / options.time_warp);
      std::this_thread::sleep_until(due);
    }
  }
  // The transcript still reads the engine here, so shutdown has to wait until afterwards.
  AutoplayResult result = session.finish(*engine);
  engine->shutdown();
  return result;
}

}  // namespace hs::autoplay
