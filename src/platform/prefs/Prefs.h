// The saved-preferences store: 32-bit integers, 32-bit floats and strings by text key, kept with
// their type in one SQLite database and committed as each value is written. Keys and values are
// always bound as statement parameters; nothing the game or a player stores ever becomes SQL text.
// Reads come from a copy in memory, loaded at open and updated by each write the file took: the
// look and aim components read the store every frame. What another process writes meanwhile is
// not seen until the next open.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

enum class PrefType { Int, Float, String };

/// "int", "float" or "string": the names the maintenance command reads and prints.
const char* PrefTypeName(PrefType type);

/// One stored value as the maintenance listing shows it.
struct PrefEntry {
  std::string key;
  PrefType type = PrefType::Int;
  /// Text form of what is stored: a decimal integer (printed as stored, even one a player edited
  /// beyond 32 bits), the shortest text that reads back as the same float, or the string itself.
  std::string value;
};

class Prefs {
 public:
  /// Opens (or creates) the database file at `path`. Never fails: a file that cannot be opened,
  /// is not a database, fails its integrity check or has another schema is renamed aside to
  /// `path + ".corrupt-YYYYMMDD-HHMMSS"` (with its -wal and -shm files), one error line names both
  /// paths, and the store starts empty in a new file. A healthy file this user may not read or
  /// write (or whose folder it may not write) is never moved: like a file that cannot be moved or
  /// is locked, the store then runs in memory for this run, one error line says what stands in the
  /// way, and `Unsaved()` says so.
  static std::unique_ptr<Prefs> Open(const std::string& path);
  /// An empty store that lives in memory only; for tests and tools.
  static std::unique_ptr<Prefs> OpenInMemory();

  /// The running engine's store, which the game's accessors use. Opens `DefaultPath()` on first
  /// use in each engine, so the data folder must be set (from --data-dir) before the first call;
  /// the store closes with its engine. Code that runs without an engine opens its own store.
  static Prefs& Current();
  /// Replaces the running engine's store and returns the previous one (empty if none was open
  /// yet). Passing nullptr makes the next `Current()` open the default file again.
  static std::unique_ptr<Prefs> SetCurrent(std::unique_ptr<Prefs> store);
  /// DataFolder::File("prefs.db").
  static std::string DefaultPath();

  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  /// The stored integer; 0 when the key is missing or holds a float or string. An integer outside
  /// 32 bits (only a hand-edited file has one) also reads as 0, with one warning per key; the
  /// stored value is left as it is until the game writes the key again.
  int GetInt(std::string_view key);
  /// The stored float; 0.0 when missing, held as another type, or beyond the float range.
  float GetFloat(std::string_view key);
  /// The stored string; empty when missing or held as another type.
  std::string GetString(std::string_view key);

  /// Each write replaces the key's value and type and is committed before it returns. Returns false
  /// (after an error line) when the value could not be saved; the previous value is kept then.
  bool SetInt(std::string_view key, int value);
  /// A NaN cannot be stored (SQLite keeps no NaN); it is refused with an error line.
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  /// True while the key's last write could not be saved (the store holds its older value): a
  /// choice the game is about to act on was not kept. A later successful write clears it.
  bool WriteFailed(std::string_view key) const;

  /// The key's type and value, or nothing when the key was never written.
  std::optional<PrefEntry> Find(std::string_view key);
  /// Every stored key, sorted by its bytes.
  std::vector<PrefEntry> List();

  /// Writes made while a batch is open are committed together when the last open batch closes:
  /// a process killed in between keeps none of them. Batches nest; each write still reports its
  /// own failure, and the batch commits whatever did succeed.
  class Batch {
   public:
    explicit Batch(Prefs& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Prefs& store;
  };

  /// The database file, or ":memory:".
  const std::string& Path() const { return path; }
  /// True when an unusable file was moved aside at open and this store started empty.
  bool StartedFresh() const { return !movedAsideTo.empty(); }
  /// Where the unusable file went; empty unless `StartedFresh()`.
  const std::string& MovedAsideTo() const { return movedAsideTo; }
  /// True when a file was asked for but could not be used at all: values live in memory and are
  /// lost at exit.
  bool Unsaved() const { return unsaved; }

 private:
  enum class ConnectResult { Ok, FileUnusable, Failed };
  /// A value as the file holds it: SQLite's integer, real or text. Integers and reals are kept at
  /// full width so a hand-edited value beyond 32 bits still reads as 0 with its warning.
  using Stored = std::variant<std::int64_t, double, std::string>;
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };

  Prefs() = default;
  ConnectResult Connect(const std::string& file, std::string& reason);
  void Disconnect();
  /// False (with `reason`) unless the file is ours or empty; `empty` says it needs the table.
  bool Identify(std::string& reason, bool& empty);
  ConnectResult CreateSchema(std::string& reason);
  /// Fills the copy in memory from the file (inside an open batch: as this connection sees it).
  int Reload();
  const Stored* Cached(std::string_view key) const;
  bool Store(std::string_view key, Stored value);
  void WarnOnce(std::string_view key, const std::string& message);
  /// One error line when another program holds the file locked, until a write succeeds again.
  void ReportLocked();

  std::string path;
  std::string movedAsideTo;
  bool unsaved = false;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsertValue = nullptr;
  std::unordered_map<std::string, Stored, KeyHash, std::equal_to<>> cache;
  std::unordered_set<std::string> warnedKeys;
  std::unordered_set<std::string> failedKeys;
  bool locked = false;
  int openBatches = 0;
  bool batchBegun = false;
};
