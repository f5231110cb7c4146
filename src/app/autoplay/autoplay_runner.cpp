#include "app/autoplay/autoplay_runner.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/autoplay/input_tape.h"
#include "app/autoplay/player.h"
#include "app/autoplay/senses.h"
#include "app/headless/game_setup.h"
#include "core/SavedProgress.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"

namespace hs::autoplay {
namespace {

volatile std::sig_atomic_t g_stop = 0;
extern "C" void on_stop_signal(int) { g_stop = 1; }

// A person gets nowhere for this long: something on screen is not what the player knows.
constexpr double kStuckSeconds = 20 * 60;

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
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    path_ = pattern;
    return path_;
  }
  ~ReplayFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::string path_;
};

struct Source {
  std::optional<Player> player;
  InputTape replay;
  size_t next_event = 0;
};

std::string plan_from(const app::Options& o, Plan& plan) {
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

AutoplayResult run_autoplay(app::Options options, std::ostream& out, PlayerStyle style) {
  AutoplayResult result;
  g_stop = 0;
  Source source;
  ReplayFolder folder;
  const bool replaying = !options.replay.empty();
  if (replaying) {
    TapeLoad load = load_tape(options.replay);
    if (!load.error.empty()) {
      log_error("--replay: " + load.error);
      return {2, "the tape could not be read", {}};
    }
    source.replay = std::move(load.tape);
    options.seed = source.replay.seed;
    options.seed_given = true;
    options.step = source.replay.step;
    if (options.data_dir.empty()) options.data_dir = folder.make();
  } else {
    Plan plan;
    if (std::string e = plan_from(options, plan); !e.empty()) {
      log_error(e);
      return {2, e, {}};
    }
    plan.hunts = style.hunts;
    plan.approaches = style.approaches;
    source.player.emplace(std::move(plan));
  }
  // --scene would skip the menus the player walks through; --mission is its first mission.
  options.scene.clear();
  if (std::string e = app::prepare_run(options); !e.empty()) {
    log_error(e);
    return {2, e, {}};
  }
  // Network answers arrive when the sockets say, not at a frame the tape could hold; runs
  // that are recorded or replayed stay off line so both see the same game.
  if (replaying || !options.record.empty()) force_internet(false);
  if (replaying)
    for (const auto& [key, value] : source.replay.progress) SavedProgress::SetInt(key, value);

  InputTape recording;
  recording.seed = options.seed;
  recording.step = options.step;
  if (!options.record.empty()) recording.progress = progress_snapshot();

  auto engine = app::create_game_engine(options);
  app::load_first_scene(*engine, options);
  Input& input = install_input(*engine);
  Eyes eyes(*engine);
  Hands hands(input, options.record.empty() ? nullptr : &recording);
  Transcript transcript(out);
  transcript.observe(*engine);

  const auto started = std::chrono::steady_clock::now();
  double last_outcome_at = 0;
  int outcomes = 0;
  std::uint64_t frame = 0;
  for (;; ++frame) {
    if (g_stop) { result.ended = "stopped by a signal"; break; }
    if (options.frames >= 0 && frame >= static_cast<std::uint64_t>(options.frames)) {
      result.ended = "frame limit reached";
      break;
    }
    const double now = engine->time().real_time;
    hands.set_frame(frame);
    if (replaying) {
      if (frame >= source.replay.end_frame) { result.ended = "the tape is played"; break; }
      auto& events = source.replay.events;
      while (source.next_event < events.size() && events[source.next_event].frame == frame)
        push_event(events[source.next_event++], input);
    } else {
      if (source.player->done()) { result.ended = "the missions asked for are played"; break; }
      if (now - last_outcome_at > kStuckSeconds) {
        result.ended = "no mission ended in " + std::to_string(static_cast<int>(kStuckSeconds)) + " s";
        result.exit_code = 1;
        break;
      }
      source.player->act(eyes, hands, now, transcript.outcomes());
    }
    engine->frame(options.step);
    transcript.observe(*engine);
    if (transcript.outcomes() != outcomes) {
      outcomes = transcript.outcomes();
      last_outcome_at = engine->time().real_time;
    }
    if (engine->quit_requested()) { result.ended = "the game quit"; ++frame; break; }
    if (options.time_warp > 0) {
      auto due = started + std::chrono::duration<double>((frame + 1) * options.step / options.time_warp);
      std::this_thread::sleep_until(due);
    }
  }
  log_info("autoplay: " + result.ended);
  transcript.finish(*engine);
  result.summary = transcript.summary();
  if (!options.record.empty()) {
    recording.end_frame = frame;
    if (std::string e = save_tape(recording, options.record); !e.empty()) {
      log_error("--record: " + e);
      result.exit_code = 1;
    }
  }
  engine->shutdown();
  return result;
}

}  // namespace hs::autoplay
