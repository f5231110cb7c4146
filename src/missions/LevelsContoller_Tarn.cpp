#include "missions/LevelsContoller_Tarn.h"

#include <string>

#include "core/GlobalScripts.h"
#include "missions/Timer.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace {

std::vector<hs::Ref<hs::SceneObject>> children_of(const hs::Ref<hs::SceneObject>& root) {
  std::vector<hs::Ref<hs::SceneObject>> out;
  if (hs::SceneObject* r = root.get())
    for (hs::SceneObject* c : r->transform().children()) out.emplace_back(c);
  return out;
}

// Mission data is indexed by the mission chosen in the menu or on the command line; an
// index the tables do not cover is reported instead of read out of bounds.
bool mission_in(size_t size, int L, const char* what) {
  if (L >= 0 && static_cast<size_t>(L) < size) return true;
  hs::log_error("LevelsContoller_Tarn: no " + std::string(what) + " for mission " +
                std::to_string(L));
  return false;
}

}  // namespace

void LevelsContoller_Tarn::on_create() {
  instance = hs::Ref<LevelsContoller_Tarn>(this);
  int L = GlobalScripts::CurrLevelIndex;
  if (mission_in(TargetCount.size(), L, "target count")) Total_TargetCount = TargetCount[L];
  if (mission_in(TimeCount.size(), L, "time limit"))
    if (Timer* timer = Timer::TimeManager_Tarn.get().get()) timer->time = TimeCount[L];
}

void LevelsContoller_Tarn::on_start() {
  RandomPostions = children_of(Targets_Root);
  isallocated.assign(RandomPostions.size(), 0);
  PlayerPostions = children_of(Player_Root);
  SpawnAnimals(Total_TargetCount);
}

void LevelsContoller_Tarn::Target_Instantiater() {
  SpawnAnimals(Total_TargetCount);
}

void LevelsContoller_Tarn::SpawnAnimals(int count) {
  for (int i = 0; i < count; ++i) {
    if (!EnemyGenerator()) {
      hs::log_warning("LevelsContoller_Tarn: every spawn point is taken, " +
                      std::to_string(count - i) + " of " + std::to_string(count) +
                      " animals not spawned");
      return;
    }
  }
}

int LevelsContoller_Tarn::FreeSpawnPoint(const std::vector<int>& allocated, int drawn) {
  int n = static_cast<int>(allocated.size());
  if (drawn < 0 || drawn >= n) return -1;
  if (allocated[drawn] == 0) return drawn;
  for (int i = drawn + 1; i < n; ++i)
    if (allocated[i] == 0) return i;
  for (int i = drawn - 1; i >= 0; --i)
    if (allocated[i] == 0) return i;
  return -1;
}

bool LevelsContoller_Tarn::EnemyGenerator() {
  int n = static_cast<int>(isallocated.size());
  int point = FreeSpawnPoint(isallocated, hs::random::range(0, n));
  if (point < 0) return false;
  isallocated[point] = 1;
  int L = GlobalScripts::CurrLevelIndex;
  if (!mission_in(TargetsObject.size(), L, "animal template")) return true;
  hs::SceneObject* spot = RandomPostions[point].get();
  if (!spot || !TargetsObject[L]) return true;
  engine().instantiate(TargetsObject[L], spot->transform().position(),
                       spot->transform().rotation());
  return true;
}

void LevelsContoller_Tarn::ActiveMainPlayer(hs::SceneObject& player) {
  MainPlayer = hs::Ref<hs::SceneObject>(&player);
  if (PlayerPosNo >= 0 && static_cast<size_t>(PlayerPosNo) < PlayerPostions.size())
    if (hs::SceneObject* spot = PlayerPostions[PlayerPosNo].get()) {
      player.transform().set_position(spot->transform().position());
      player.transform().set_rotation(spot->transform().rotation());
    }
  player.set_active(true);
}
