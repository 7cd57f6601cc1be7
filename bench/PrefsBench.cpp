// Stored integer increments (read a key, write it back plus one: a coin counter, the ammo count
// after a shot) through the game's accessor and through Prefs on a file database, against a bare
// SQLite loop that does the same read and upsert on a connection with the same settings (WAL,
// synchronous=NORMAL). Reads alone (what the look and aim components do every frame) are measured
// the same three ways.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include <benchmark/benchmark.h>

#include "game/foundation/GameConfiguration.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "support/TestFolder.h"

namespace {

/// A database folder of the benchmark's own, with a unique name, removed when it ends.
struct BenchFolder : TestFolder {
  BenchFolder() : TestFolder("skirmish-prefs-bench") {}
};

int WrappingAdd(int value, int delta) {
  return static_cast<int>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(delta));
}

void BM_PrefsIncrement(benchmark::State& state) {
  BenchFolder folder;
  auto prefs = Prefs::Open(folder.File("prefs.db"));
  prefs->SetInt("coin", 0);
  for (auto _ : state) prefs->SetInt("coin", WrappingAdd(prefs->GetInt("coin"), 1));
  state.SetItemsProcessed(state.iterations());
  if (prefs->GetInt("coin") != static_cast<int>(state.iterations())) state.SkipWithError("lost an increment");
}
BENCHMARK(BM_PrefsIncrement);

/// What game code runs for every coin change: the store front over the engine's store.
void BM_GameConfigurationIncrement(benchmark::State& state) {
  BenchFolder folder;
  Engine engine;  // gone before the folder, so the file is closed first
  Prefs::SetCurrent(Prefs::Open(folder.File("prefs.db")));
  GameConfiguration::SetintegerGameValue(GameConfiguration::gameGoldKey, 0);
  for (auto _ : state) GameConfiguration::SetVariableIntegerGameValue(GameConfiguration::gameGoldKey, 1);
  state.SetItemsProcessed(state.iterations());
  if (GameConfiguration::GetGameIntegerGameValue(GameConfiguration::gameGoldKey) != static_cast<int>(state.iterations()))
    state.SkipWithError("lost an increment");
}
BENCHMARK(BM_GameConfigurationIncrement);

/// The look component's read of the sensitivity every frame, among the store's other keys.
void BM_PrefsRead(benchmark::State& state) {
  BenchFolder folder;
  auto prefs = Prefs::Open(folder.File("prefs.db"));
  for (int i = 0; i < 60; ++i) prefs->SetInt("key " + std::to_string(i), i);
  prefs->SetFloat("sensitivity", 3.0f);
  double sum = 0;
  for (auto _ : state) benchmark::DoNotOptimize(sum += prefs->GetFloat("sensitivity"));
  state.SetItemsProcessed(state.iterations());
  if (sum != 3.0 * static_cast<double>(state.iterations())) state.SkipWithError("read a wrong value");
}
BENCHMARK(BM_PrefsRead);

void BM_GameConfigurationRead(benchmark::State& state) {
  BenchFolder folder;
  Engine engine;
  Prefs::SetCurrent(Prefs::Open(folder.File("prefs.db")));
  GameConfiguration::SetFloatGameValue(GameConfiguration::gameSensitivityKey, 3.0f);
  double sum = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(sum += GameConfiguration::GetFloatGameKeyValue(GameConfiguration::gameSensitivityKey));
  state.SetItemsProcessed(state.iterations());
  if (sum != 3.0 * static_cast<double>(state.iterations())) state.SkipWithError("read a wrong value");
}
BENCHMARK(BM_GameConfigurationRead);

/// The same work with nothing between the game and SQLite: the statements prepared once, the
/// same table, the same pragmas.
class BareStore {
 public:
  explicit BareStore(const std::string& file) {
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, value ANY NOT NULL"
                 " CHECK (typeof(value) IN ('integer', 'real', 'text'))) STRICT, WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v3(db, "SELECT value FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &select,
                       nullptr);
    sqlite3_prepare_v3(db,
                       "INSERT INTO prefs (key, value) VALUES (?1, ?2)"
                       " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
  }
  ~BareStore() {
    sqlite3_finalize(select);
    sqlite3_finalize(upsert);
    sqlite3_close_v2(db);
  }
  bool Ready() const { return select && upsert; }

  int Get(const char* key) {
    sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
    int value = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int(select, 0) : 0;
    sqlite3_reset(select);
    return value;
  }
  void Set(const char* key, int value) {
    sqlite3_bind_text(upsert, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_int64(upsert, 2, value);
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
  }

 private:
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;
};

void BM_BareSqliteIncrement(benchmark::State& state) {
  BenchFolder folder;
  BareStore store(folder.File("bare.db"));
  if (!store.Ready()) {
    state.SkipWithError("cannot prepare the bare SQLite statements");
    return;
  }
  store.Set("coin", 0);
  for (auto _ : state) store.Set("coin", WrappingAdd(store.Get("coin"), 1));
  state.SetItemsProcessed(state.iterations());
  if (store.Get("coin") != static_cast<int>(state.iterations())) state.SkipWithError("lost an increment");
}
BENCHMARK(BM_BareSqliteIncrement);

void BM_BareSqliteRead(benchmark::State& state) {
  BenchFolder folder;
  BareStore store(folder.File("bare.db"));
  if (!store.Ready()) {
    state.SkipWithError("cannot prepare the bare SQLite statements");
    return;
  }
  store.Set("coin", 7);
  std::int64_t sum = 0;
  for (auto _ : state) benchmark::DoNotOptimize(sum += store.Get("coin"));
  state.SetItemsProcessed(state.iterations());
  if (sum != 7 * static_cast<std::int64_t>(state.iterations())) state.SkipWithError("read a wrong value");
}
BENCHMARK(BM_BareSqliteRead);

/// The floor for a read from memory: one lookup by text key in a hash map of the same size.
void BM_BareMapRead(benchmark::State& state) {
  std::unordered_map<std::string, float> map;
  for (int i = 0; i < 60; ++i) map["key " + std::to_string(i)] = static_cast<float>(i);
  map["sensitivity"] = 3.0f;
  const std::string key = "sensitivity";
  double sum = 0;
  for (auto _ : state) {
    auto it = map.find(key);
    benchmark::DoNotOptimize(sum += it == map.end() ? 0.0f : it->second);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareMapRead);

}  // namespace
