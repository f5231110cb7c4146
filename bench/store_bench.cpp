// The progress store on the path the game takes on every hit: a coin write (flushed to
// disk before it returns) and a read. The goal for a write is well under 1 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/SavedProgress.h"
#include "platform/services/files.h"
#include "platform/core/log.h"
#include "platform/services/prefs.h"

namespace fs = std::filesystem;

namespace {

// A store of its own in a temporary folder on the same disk as the real data folder.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (fs::temp_directory_path() / "huntscope-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    hs::log_set_echo(false);
    hs::set_data_dir(dir_);
  }
  ~BenchStore() {
    hs::Prefs::close_shared();
    hs::set_data_dir({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  fs::path dir_;
};

void BM_StoreWrite(benchmark::State& state) {
  BenchStore store;
  hs::Prefs& prefs = hs::Prefs::shared();
  int coins = 0;
  for (auto _ : state) {
    coins += 300;
    benchmark::DoNotOptimize(prefs.set_int("Coins", coins));
  }
}

void BM_StoreRead(benchmark::State& state) {
  BenchStore store;
  hs::Prefs& prefs = hs::Prefs::shared();
  prefs.set_int("Coins", 4200);
  for (auto _ : state) benchmark::DoNotOptimize(prefs.get_int("Coins"));
}

// What a head shot costs: read the balance, add, write it back.
void BM_AddCoinsOnHit(benchmark::State& state) {
  BenchStore store;
  for (auto _ : state) benchmark::DoNotOptimize(SavedProgress::AddInt(SavedProgress::Coins, 300));
}

}  // namespace

BENCHMARK(BM_StoreWrite)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreRead)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddCoinsOnHit)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
