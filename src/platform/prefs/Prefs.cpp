// Saved preferences on SQLite. WAL journal with synchronous=NORMAL: every write is its own
// autocommit statement, so a value is in the WAL file once Set* returns and survives the process
// being killed; only a power cut can lose the last commits, and never corrupts the file. The copy
// in memory changes only after the file took the write, and is loaded again whenever a write or a
// batch fails, so it never holds what the file does not.
#include "platform/prefs/Prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

static_assert(sizeof(int) == 4, "stored integers are 32-bit");

namespace {

// 'SKPR' in the database header marks a file as ours; user_version is the schema version.
constexpr int kApplicationId = 0x534B5052;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;
constexpr int kLockedBusyTimeoutMs = 100;
constexpr const char* kMemory = ":memory:";

// STRICT with an ANY column keeps each value's storage class exactly as bound: an integer stays
// an integer, a float a real, a string text. That storage class is the value's type.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs ("
    " key TEXT NOT NULL PRIMARY KEY,"
    " value ANY NOT NULL CHECK (typeof(value) IN ('integer', 'real', 'text'))"
    ") STRICT, WITHOUT ROWID";
constexpr const char* kUpsertValue =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, value FROM prefs ORDER BY key";

/// Runs `sql` to the end, collecting the first column of every row as text.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!rows) continue;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    rows->emplace_back(text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 0))) : "");
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string QueryOne(sqlite3* db, const char* sql, int& rc) {
  std::vector<std::string> rows;
  rc = Query(db, sql, &rows);
  return rows.empty() ? std::string() : rows.front();
}

/// The file's own fault (move it aside), or the surroundings' (leave it alone).
bool FileIsAtFault(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_CANTOPEN:  // a folder in the way; a file this user may not use is caught before
      return true;
    default:
      return false;
  }
}

std::string Describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (SQLite code " + std::to_string(rc) + ")";
}

/// Why this user cannot use an existing store or its folder ("" when nothing stands in the way).
/// A healthy file without the permission is not damaged: it is left exactly as it is.
std::string AccessProblem(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path file(path);
  (void)std::filesystem::status(file, ec);
  if (ec == std::errc::permission_denied) return "this user may not reach the file: " + ec.message();
  if (std::filesystem::is_regular_file(file, ec) && ::access(path.c_str(), R_OK | W_OK) != 0)
    return std::string("this user may not ") + (::access(path.c_str(), R_OK) != 0 ? "read" : "write") + " the file: " +
           std::strerror(errno);
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  // The journal files beside the store must be made in its folder.
  if (std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) != 0)
    return "this user may not make files in its folder " + folder.string() + ": " + std::strerror(errno);
  return std::string();
}

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

/// True for a missing or empty file (SQLite makes a new database of it) and for one that starts
/// with SQLite's header; false for anything else, and for a folder in the way (SQLite reports that).
bool HasDatabaseHeader(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) == 0) return true;
  static const char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  char start[16] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(start, sizeof start);
  return in.gcount() == sizeof start && std::equal(start, start + sizeof start, kHeader);
}

const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

/// Renames `path` and its journal files to a free "<path>.corrupt-<time>[-n]" name. Returns the
/// new name, or nothing (with `error` set) when something could not be moved.
std::optional<std::string> MoveAside(const std::string& path, std::string& error) {
  const std::string base = path + ".corrupt-" + Timestamp();
  std::string aside = base;
  for (int n = 1; Exists(aside) || Exists(aside + "-wal") || Exists(aside + "-shm"); ++n)
    aside = base + "-" + std::to_string(n);

  std::error_code ec;
  // The journal files go first: a stale -wal left beside a fresh database would be replayed into it.
  for (const char* suffix : kCompanions) {
    if (!Exists(path + suffix)) continue;
    std::filesystem::rename(path + suffix, aside + suffix, ec);
    if (ec) {
      error = "cannot rename " + path + suffix + ": " + ec.message();
      return std::nullopt;
    }
  }
  if (Exists(path)) {
    std::filesystem::rename(path, aside, ec);
    if (ec) {
      error = "cannot rename " + path + ": " + ec.message();
      return std::nullopt;
    }
  }
  return aside;
}

void Bind(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

template <typename T>
std::string ShortestText(T value) {
  char text[64];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

/// Text of a stored real: as a float when it is one (all values the game stores are), else in full.
std::string RealText(double stored) {
  if (std::isfinite(stored) && std::fabs(stored) <= FLT_MAX) {
    float f = static_cast<float>(stored);
    if (static_cast<double>(f) == stored) return ShortestText(f);
  }
  return ShortestText(stored);
}

template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

/// A stored value as the listing shows it: its type and its text.
PrefEntry EntryFrom(std::string_view key, const std::variant<std::int64_t, double, std::string>& value) {
  PrefEntry entry;
  entry.key = std::string(key);
  std::visit(Overloaded{[&](std::int64_t v) {
                          entry.type = PrefType::Int;
                          entry.value = std::to_string(v);
                        },
                        [&](double v) {
                          entry.type = PrefType::Float;
                          entry.value = RealText(v);
                        },
                        [&](const std::string& v) {
                          entry.type = PrefType::String;
                          entry.value = v;
                        }},
             value);
  return entry;
}

/// Resets a shared statement on every way out, so the next use starts clean and no binding
/// points at a caller's string that is gone.
struct StatementUse {
  sqlite3_stmt* stmt;
  ~StatementUse() {
    if (!stmt) return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

// The running engine's store: opened on first use, closed with the engine.
struct CurrentStore {
  std::unique_ptr<Prefs> store;
};

std::unique_ptr<Prefs>& CurrentSlot() { return Engine::Get().Service<CurrentStore>().store; }

}  // namespace

const char* PrefTypeName(PrefType type) {
  switch (type) {
    case PrefType::Int: return "int";
    case PrefType::Float: return "float";
    case PrefType::String: return "string";
  }
  return "?";
}

std::unique_ptr<Prefs> Prefs::Open(const std::string& path) {
  std::unique_ptr<Prefs> prefs(new Prefs());
  prefs->path = path;
  std::string reason;
  ConnectResult result = prefs->Connect(path, reason);
  if (result == ConnectResult::Ok) return prefs;
  prefs->Disconnect();

  if (result == ConnectResult::FileUnusable && Exists(path)) {
    std::string error;
    if (auto aside = MoveAside(path, error)) {
      Log::Error("Saved preferences " + path + " could not be used (" + reason + "); moved it to " + *aside +
                 " and started with fresh preferences. Nothing was deleted: the old values are in that file.");
      prefs->movedAsideTo = *aside;
      std::string again;
      if (prefs->Connect(path, again) == ConnectResult::Ok) return prefs;
      prefs->Disconnect();
      reason = again;
    } else {
      reason += "; moving it aside failed: " + error;
    }
  }

  Log::Error("Saved preferences " + path + " cannot be used (" + reason +
             "); running with preferences in memory, nothing will be saved this run. Check that the data "
             "folder is writable and no other program holds the file.");
  prefs->unsaved = true;
  std::string ignored;
  prefs->Connect(kMemory, ignored);
  return prefs;
}

std::unique_ptr<Prefs> Prefs::OpenInMemory() {
  std::unique_ptr<Prefs> prefs(new Prefs());
  prefs->path = kMemory;
  std::string reason;
  if (prefs->Connect(kMemory, reason) != ConnectResult::Ok)
    Log::Error("Cannot create in-memory preferences: " + reason);
  return prefs;
}

Prefs& Prefs::Current() {
  std::unique_ptr<Prefs>& current = CurrentSlot();
  if (!current) current = Open(DefaultPath());
  return *current;
}

std::unique_ptr<Prefs> Prefs::SetCurrent(std::unique_ptr<Prefs> store) {
  std::unique_ptr<Prefs>& current = CurrentSlot();
  std::unique_ptr<Prefs> previous = std::move(current);
  current = std::move(store);
  return previous;
}

std::string Prefs::DefaultPath() { return DataFolder::File("prefs.db"); }

Prefs::~Prefs() { Disconnect(); }

Prefs::ConnectResult Prefs::Connect(const std::string& file, std::string& reason) {
  const bool inMemory = file == kMemory;
  auto fail = [&](int code, std::string why) {
    reason = std::move(why);
    return FileIsAtFault(code) ? ConnectResult::FileUnusable : ConnectResult::Failed;
  };
  // SQLite would open a file that is not a database, fail, and on closing delete the -wal beside
  // it; checking the header first leaves such a file and its companions untouched for the move.
  if (!inMemory) {
    if (std::string problem = AccessProblem(file); !problem.empty()) {
      reason = problem;
      return ConnectResult::Failed;
    }
  }
  if (!inMemory && !HasDatabaseHeader(file)) return fail(SQLITE_NOTADB, "it is not an SQLite database");

  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, Describe(db, rc));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  std::vector<std::string> check;
  rc = Query(db, "PRAGMA quick_check", &check);
  if (rc != SQLITE_OK) return fail(rc, Describe(db, rc));
  if (check.size() != 1 || check.front() != "ok")
    return fail(SQLITE_CORRUPT, "integrity check failed: " + (check.empty() ? std::string("no rows") : check.front()));

  // Identify the file before changing anything in it: another program's database stays as it was.
  bool empty = false;
  if (!Identify(reason, empty)) return ConnectResult::FileUnusable;

  if (!inMemory) {
    std::string mode = QueryOne(db, "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK) return fail(rc, Describe(db, rc));
    if (mode != "wal")
      Log::Warning("Saved preferences " + file + " run in journal mode \"" + mode +
                   "\" instead of WAL (the file system may not support it); values are still committed on write.");
  }
  rc = Query(db, "PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) return fail(rc, Describe(db, rc));

  if (empty) {
    ConnectResult created = CreateSchema(reason);
    if (created != ConnectResult::Ok) return created;
  }

  rc = Reload();
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db, kUpsertValue, -1, SQLITE_PREPARE_PERSISTENT, &upsertValue, nullptr);
  if (rc != SQLITE_OK) {
    reason = "its prefs table is not the expected one: " + Describe(db, rc);
    return IsBusy(rc) ? ConnectResult::Failed : ConnectResult::FileUnusable;
  }
  return ConnectResult::Ok;
}

bool Prefs::Identify(std::string& reason, bool& empty) {
  int rcApp = SQLITE_OK, rcVersion = SQLITE_OK, rcTables = SQLITE_OK;
  const std::string app = QueryOne(db, "PRAGMA application_id", rcApp);
  const std::string version = QueryOne(db, "PRAGMA user_version", rcVersion);
  const std::string tables = QueryOne(db, "SELECT count(*) FROM sqlite_schema", rcTables);
  for (int code : {rcApp, rcVersion, rcTables}) {
    if (code != SQLITE_OK) {
      reason = Describe(db, code);
      return false;
    }
  }
  empty = app == "0" && tables == "0";
  if (empty) return true;
  if (app != std::to_string(kApplicationId)) {
    reason = "it is not a Skirmish preferences database";
    return false;
  }
  if (version != std::to_string(kSchemaVersion)) {
    reason = "it has schema version " + version + ", this game reads version " + std::to_string(kSchemaVersion);
    return false;
  }
  return true;
}

Prefs::ConnectResult Prefs::CreateSchema(std::string& reason) {
  // IMMEDIATE takes the write lock first; if another process created the table meanwhile, the
  // second look sees it and leaves it alone.
  int rc = Query(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) {
    bool empty = false;
    if (!Identify(reason, empty)) {
      Query(db, "ROLLBACK");
      return ConnectResult::FileUnusable;
    }
    if (empty) {
      rc = Query(db, kCreateSchema);
      if (rc == SQLITE_OK) rc = Query(db, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
      if (rc == SQLITE_OK) rc = Query(db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    }
    if (rc == SQLITE_OK) rc = Query(db, "COMMIT");
    if (rc != SQLITE_OK) Query(db, "ROLLBACK");
  }
  if (rc == SQLITE_OK) return ConnectResult::Ok;
  reason = "cannot create the prefs table: " + Describe(db, rc);
  return FileIsAtFault(rc) ? ConnectResult::FileUnusable : ConnectResult::Failed;
}

Prefs::Batch::Batch(Prefs& s) : store(s) {
  if (store.openBatches++ > 0 || !store.db) return;
  char* error = nullptr;
  // IMMEDIATE takes the write lock now, so the commit at the end cannot fail for a busy reader.
  const int rc = sqlite3_exec(store.db, "BEGIN IMMEDIATE", nullptr, nullptr, &error);
  store.batchBegun = rc == SQLITE_OK;
  if (IsBusy(rc))
    store.ReportLocked();
  else if (!store.batchBegun)
    Log::Warning("Cannot group the next preference writes in " + store.path + " (" + (error ? error : "?") +
                 "); each is saved on its own.");
  sqlite3_free(error);
}

Prefs::Batch::~Batch() {
  if (--store.openBatches > 0 || !store.batchBegun) return;
  store.batchBegun = false;
  if (!store.db) return;
  char* error = nullptr;
  if (sqlite3_exec(store.db, "COMMIT", nullptr, nullptr, &error) != SQLITE_OK) {
    Log::Error("Cannot save the grouped preference writes to " + store.path + ": " + (error ? error : "?") +
               "; they are lost.");
    sqlite3_exec(store.db, "ROLLBACK", nullptr, nullptr, nullptr);
    store.Reload();
  }
  sqlite3_free(error);
}

void Prefs::Disconnect() {
  sqlite3_finalize(upsertValue);
  upsertValue = nullptr;
  cache.clear();
  if (db) sqlite3_close_v2(db);
  db = nullptr;
}

int Prefs::Reload() {
  decltype(cache) loaded;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &stmt, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    Stored value;
    switch (sqlite3_column_type(stmt, 1)) {
      case SQLITE_INTEGER: value = static_cast<std::int64_t>(sqlite3_column_int64(stmt, 1)); break;
      case SQLITE_FLOAT: value = sqlite3_column_double(stmt, 1); break;
      default: value = ColumnText(stmt, 1); break;
    }
    loaded.emplace(ColumnText(stmt, 0), std::move(value));
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  if (rc == SQLITE_DONE) {
    cache = std::move(loaded);
    return SQLITE_OK;
  }
  // Keeps the copy it had: a file that cannot be read now still held those values a moment ago.
  if (upsertValue) Log::Error("Cannot read the preferences in " + path + " again: " + Describe(db, rc));
  return rc;
}

const Prefs::Stored* Prefs::Cached(std::string_view key) const {
  auto it = cache.find(key);
  return it == cache.end() ? nullptr : &it->second;
}

void Prefs::WarnOnce(std::string_view key, const std::string& message) {
  if (warnedKeys.emplace(key).second) Log::Warning(message);
}

int Prefs::GetInt(std::string_view key) {
  const Stored* value = Cached(key);
  const auto* integer = value ? std::get_if<std::int64_t>(value) : nullptr;
  if (!integer) return 0;
  const std::int64_t stored = *integer;
  if (stored < INT_MIN || stored > INT_MAX) {
    WarnOnce(key, "Saved preference \"" + std::string(key) + "\" in " + path + " holds " + std::to_string(stored) +
                      ", outside the 32-bit range; it reads as 0 until it is set again (prefs set KEY int VALUE).");
    return 0;
  }
  return static_cast<int>(stored);
}

float Prefs::GetFloat(std::string_view key) {
  const Stored* value = Cached(key);
  const auto* real = value ? std::get_if<double>(value) : nullptr;
  if (!real) return 0.0f;
  const double stored = *real;
  if (std::isfinite(stored) && std::fabs(stored) > FLT_MAX) {
    WarnOnce(key, "Saved preference \"" + std::string(key) + "\" in " + path + " holds " + ShortestText(stored) +
                      ", beyond the float range; it reads as 0 until it is set again (prefs set KEY float VALUE).");
    return 0.0f;
  }
  return static_cast<float>(stored);
}

std::string Prefs::GetString(std::string_view key) {
  const Stored* value = Cached(key);
  const auto* text = value ? std::get_if<std::string>(value) : nullptr;
  return text ? *text : std::string();
}

void Prefs::ReportLocked() {
  if (locked) return;
  locked = true;
  // Waiting the full time at every write would freeze the game at each press while the lock lasts.
  sqlite3_busy_timeout(db, kLockedBusyTimeoutMs);
  Log::Error("Saved preferences " + path +
             " are locked by another program (is a second Skirmish running?); values written until it lets go "
             "keep their previous ones and a mission does not start. Close the other program.");
}

bool Prefs::WriteFailed(std::string_view key) const { return failedKeys.count(std::string(key)) > 0; }

bool Prefs::Store(std::string_view key, Stored value) {
  if (!upsertValue) return false;
  StatementUse use{upsertValue};
  Bind(upsertValue, 1, key);
  std::visit(Overloaded{[&](std::int64_t v) { sqlite3_bind_int64(upsertValue, 2, v); },
                        [&](double v) { sqlite3_bind_double(upsertValue, 2, v); },
                        [&](const std::string& v) { Bind(upsertValue, 2, v); }},
             value);
  int rc = sqlite3_step(upsertValue);
  if (rc == SQLITE_DONE) {
    if (auto it = cache.find(key); it != cache.end())
      it->second = std::move(value);
    else
      cache.emplace(std::string(key), std::move(value));
    if (!failedKeys.empty()) failedKeys.erase(std::string(key));
    if (locked) {
      locked = false;
      sqlite3_busy_timeout(db, kBusyTimeoutMs);
      Log::Info("Saved preferences " + path + " are no longer locked; values are saved again.");
    }
    return true;
  }
  failedKeys.emplace(key);
  // A failed write can take an open batch's earlier writes with it (SQLite rolls the whole
  // transaction back on some errors): read back what the file now holds.
  Reload();
  if (IsBusy(rc)) {
    ReportLocked();
    return false;
  }
  Log::Error("Cannot save preference \"" + std::string(key) + "\" to " + path + ": " + Describe(db, rc) +
             "; it keeps its previous value.");
  return false;
}

bool Prefs::SetInt(std::string_view key, int value) { return Store(key, static_cast<std::int64_t>(value)); }

bool Prefs::SetFloat(std::string_view key, float value) {
  if (!upsertValue) return false;
  if (std::isnan(value)) {
    Log::Error("Cannot save preference \"" + std::string(key) +
               "\": NaN is not a number that can be stored; it keeps its previous value.");
    return false;
  }
  return Store(key, static_cast<double>(value));
}

bool Prefs::SetString(std::string_view key, std::string_view value) { return Store(key, std::string(value)); }

std::optional<PrefEntry> Prefs::Find(std::string_view key) {
  const Stored* value = Cached(key);
  if (!value) return std::nullopt;
  return EntryFrom(key, *value);
}

std::vector<PrefEntry> Prefs::List() {
  std::vector<const decltype(cache)::value_type*> stored;
  stored.reserve(cache.size());
  for (const auto& entry : cache) stored.push_back(&entry);
  // Byte order, as the file's index keeps them.
  std::sort(stored.begin(), stored.end(), [](auto* a, auto* b) { return a->first < b->first; });
  std::vector<PrefEntry> entries;
  entries.reserve(stored.size());
  for (const auto* entry : stored) entries.push_back(EntryFrom(entry->first, entry->second));
  return entries;
}
