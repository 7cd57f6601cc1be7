/*
 * Holds the prefs store to its promises in memory and on real SQLite files: typed reads, literal
 * keys, batches, and its conduct when the file is damaged, locked, out of reach or edited by
 * others. An open store answers reads from memory, so many tests open the path a second time or
 * query it over a separate SQLite connection to learn what reached the disk. Tests about sudden
 * death or missing rights fork a child that reports through a pipe, and the parent then examines
 * the file. Captured log lines show that problems are told, and told once where that matters.
 */
#include "platform/prefs/Prefs.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// One write and the answers then expected from the three getters. The reads go by `name`, so it
// must equal the key that `write` uses.
struct Stored {
  const char* name;
  std::function<void(Prefs&)> write;
  int asInt;
  float asFloat;
  std::string asString;
};

// What the game reads back through each typed getter after one write. A key read as another type
// than it was written gives the default; a string of digits is not an integer.
const Stored kStoredValues[] = {
    {"coin", [](Prefs& p) { p.SetInt("coin", 500); }, 500, 0.0f, ""},
    {"negative", [](Prefs& p) { p.SetInt("negative", -1); }, -1, 0.0f, ""},
    {"lowest", [](Prefs& p) { p.SetInt("lowest", INT_MIN); }, INT_MIN, 0.0f, ""},
    {"highest", [](Prefs& p) { p.SetInt("highest", INT_MAX); }, INT_MAX, 0.0f, ""},
    {"sensitivity", [](Prefs& p) { p.SetFloat("sensitivity", 3.0f); }, 0, 3.0f, ""},
    {"tenth", [](Prefs& p) { p.SetFloat("tenth", 0.1f); }, 0, 0.1f, ""},
    {"tiny", [](Prefs& p) { p.SetFloat("tiny", -1.0e-38f); }, 0, -1.0e-38f, ""},
    {"playerName", [](Prefs& p) { p.SetString("playerName", "Player"); }, 0, 0.0f, "Player"},
    {"digits", [](Prefs& p) { p.SetString("digits", "12"); }, 0, 0.0f, "12"},
    {"decimal", [](Prefs& p) { p.SetString("decimal", "3.5"); }, 0, 0.0f, "3.5"},
    {"retyped", [](Prefs& p) { p.SetInt("retyped", 7); p.SetString("retyped", "True"); }, 0, 0.0f, "True"},
    {"never written", [](Prefs&) {}, 0, 0.0f, ""},
};

// Expects the writes of all rows to have been made on this store. Floats are compared exactly, so
// 0.1f has to come back as the same float, without rounding on the way.
void ExpectReads(Prefs& prefs) {
  for (const Stored& row : kStoredValues) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(prefs.GetInt(row.name), row.asInt);
    EXPECT_EQ(prefs.GetFloat(row.name), row.asFloat);
    EXPECT_EQ(prefs.GetString(row.name), row.asString);
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The empty braces make an end-of-stream iterator. A file that cannot be opened gives an empty
  // string, not an error.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Runs SQL on a database file directly, as a player with the sqlite3 tool would.
void EditDatabase(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT_EQ returns from this helper only; the calling test goes on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

/// Rows stored under `key`, read by a connection of its own, as another process would.
int CountKeys(const std::string& path, const char* key) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
  sqlite3_stmt* st = nullptr;
  // -1 means the query could not run, so a test that expects 0 rows cannot pass by a failed read.
  int count = -1;
  if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) count = sqlite3_column_int(st, 0);
  }
  // The statement goes first, because sqlite3_close() refuses to close a connection that still has
  // one open.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return count;
}

class PrefsFileTest : public testing::Test {
 protected:
  TempFolder folder;
  // Built from `folder`, so it must stay declared after it.
  std::string file = folder.File("prefs.db");
};

TEST_F(PrefsFileTest, ValuesKeepTheirTypeAcrossCloseAndReopen) {
  {
    auto prefs = Prefs::Open(file);
    EXPECT_FALSE(prefs->StartedFresh());
    EXPECT_FALSE(prefs->Unsaved());
    for (const Stored& row : kStoredValues) row.write(*prefs);
    ExpectReads(*prefs);
  }
  // The first store was destroyed with its block, so these values can come only from the file.
  auto reopened = Prefs::Open(file);
  EXPECT_FALSE(reopened->StartedFresh());
  ExpectReads(*reopened);
  EXPECT_FALSE(reopened->Find("never written"));
}

TEST_F(PrefsFileTest, ReadsComeFromMemoryAndAFreshOpenReadsTheFile) {
  auto prefs = Prefs::Open(file);
  for (const Stored& row : kStoredValues) row.write(*prefs);
  // Another program changes the file while the game runs: the game keeps what it wrote.
  EditDatabase(file, "UPDATE prefs SET value = 7 WHERE key = 'coin'");
  ExpectReads(*prefs);
  // The new store reads the edited 7, while `prefs` still answers 500.
  EXPECT_EQ(Prefs::Open(file)->GetInt("coin"), 7);
}

/// Every key and its type and value, as the store answers them.
std::vector<std::string> Contents(Prefs& prefs) {
  std::vector<std::string> lines;
  for (const PrefEntry& e : prefs.List()) {
    lines.push_back(e.key + " " + PrefTypeName(e.type) + " " + e.value);
    // Looks each listed entry up again, so List() and Find() cannot differ unnoticed.
    const auto found = prefs.Find(e.key);
    EXPECT_TRUE(found && found->value == e.value && found->type == e.type) << e.key;
  }
  return lines;
}

struct WriteFault {
  const char* name;
  /// What the file does with a write of the key "refused": RAISE(ABORT) refuses that one statement,
  /// RAISE(ROLLBACK) takes the open batch's earlier writes with it, as a full disk can.
  const char* raise;
  bool inBatch;
  // "coin" starts at 1 and is set to 2 before the refused write. It stays 2 when that one
  // statement is lost, and falls back to 1 when the rollback undoes the batch's earlier write too.
  int coinAfter;
};

class PrefsWriteFaultTest : public PrefsFileTest, public testing::WithParamInterface<WriteFault> {};

TEST_P(PrefsWriteFaultTest, AFailedWriteLeavesWhatTheGameReadsAsTheFileHoldsIt) {
  const WriteFault& fault = GetParam();
  Prefs::Open(file)->SetInt("coin", 1);
  // The WHEN clause limits the trigger to the key "refused", so other writes to the same file go
  // through.
  EditDatabase(file, (std::string("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'refused' BEGIN "
                                   "SELECT RAISE(") + fault.raise + ", 'refused'); END;").c_str());
  auto prefs = Prefs::Open(file);
  LogCapture log;
  {
    // The optional lets one body run with and without a batch. A batch made here closes at the end
    // of this block, before the reads below.
    std::optional<Prefs::Batch> batch;
    if (fault.inBatch) batch.emplace(*prefs);
    // True here says that the statement worked, not that the value will last: in the ROLLBACK case
    // the next write takes it away again.
    EXPECT_TRUE(prefs->SetInt("coin", 2));
    EXPECT_FALSE(prefs->SetString("refused", "x"));
    EXPECT_TRUE(prefs->WriteFailed("refused"));
    // In the ROLLBACK case the transaction has already ended at this point, yet later writes in
    // the batch must still succeed and reach the file.
    EXPECT_TRUE(prefs->SetFloat("sensitivity", 2.5f));
  }
  EXPECT_EQ(prefs->GetInt("coin"), fault.coinAfter);
  EXPECT_EQ(prefs->GetString("refused"), "");
  EXPECT_EQ(prefs->GetFloat("sensitivity"), 2.5f);
  // Catches a store whose memory still says 2 for "coin" after the file has gone back to 1.
  EXPECT_EQ(Contents(*prefs), Contents(*Prefs::Open(file)));
}

INSTANTIATE_TEST_SUITE_P(Faults, PrefsWriteFaultTest,
                         testing::Values(WriteFault{"Refused", "ABORT", false, 2},
                                         WriteFault{"RefusedInABatch", "ABORT", true, 2},
                                         WriteFault{"BatchRolledBack", "ROLLBACK", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsTest, InMemoryStoreReadsLikeAFile) {
  auto prefs = Prefs::OpenInMemory();
  for (const Stored& row : kStoredValues) row.write(*prefs);
  ExpectReads(*prefs);
}

TEST(PrefsTest, KeysAreStoredLiterally) {
  // Weapon keys end in a space; SQL-looking text is a key like any other.
  const std::string keys[] = {"M4",
                              "M4 ",
                              " M4",
                              "Sniper Rifle ",
                              "",
                              "x'); DROP TABLE prefs;--",
                              "\" OR 1=1 --",
                              "%_*?",
                              "Gewehr \xC3\xBC",
                              std::string("nul\0inside", 10)};
  auto prefs = Prefs::OpenInMemory();
  int n = 0;
  // Every key gets its own number, so keys folded together show up: if trailing spaces were
  // trimmed, "M4" would read 2 instead of 1.
  for (const auto& key : keys) prefs->SetInt(key, ++n);
  prefs->SetString("x'); DROP TABLE prefs;-- value", "'); DELETE FROM prefs;--");

  n = 0;
  for (const auto& key : keys) EXPECT_EQ(prefs->GetInt(key), ++n) << '"' << key << '"';
  EXPECT_EQ(prefs->GetString("x'); DROP TABLE prefs;-- value"), "'); DELETE FROM prefs;--");
  EXPECT_EQ(prefs->GetInt("M4  "), 0);
  // Ten keys and the extra string make 11; reading the absent "M4  " must not have added an entry.
  EXPECT_EQ(prefs->List().size(), std::size(keys) + 1);
}

TEST(PrefsTest, ListIsSortedByKeyWithTypes) {
  auto prefs = Prefs::OpenInMemory();
  prefs->SetString("playerName", "Player");
  prefs->SetInt("M4 ", 1);
  prefs->SetFloat("sensitivity", 0.1f);
  prefs->SetInt("M4", -3);

  auto entries = prefs->List();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].key, "M4");
  EXPECT_EQ(entries[0].value, "-3");
  EXPECT_EQ(entries[1].key, "M4 ");
  EXPECT_EQ(entries[1].type, PrefType::Int);
  EXPECT_EQ(entries[2].key, "playerName");
  EXPECT_EQ(entries[2].type, PrefType::String);
  EXPECT_EQ(entries[3].key, "sensitivity");
  EXPECT_EQ(entries[3].type, PrefType::Float);
  // The float nearest to 0.1 is about 0.10000000149; the listing must show the short form.
  EXPECT_EQ(entries[3].value, "0.1");
}

TEST(PrefsTest, NaNIsRefusedAndThePreviousValueKept) {
  auto prefs = Prefs::OpenInMemory();
  prefs->SetFloat("sensitivity", 3.0f);
  LogCapture log;
  // SQLite turns a bound NaN into NULL, which could not be read back as a float.
  EXPECT_FALSE(prefs->SetFloat("sensitivity", std::nanf("")));
  EXPECT_EQ(prefs->GetFloat("sensitivity"), 3.0f);
  EXPECT_TRUE(log.Contains("sensitivity"));
}

TEST_F(PrefsFileTest, EditedValuesBeyondTheirRangeReadAsZeroWithOneWarning) {
  Prefs::Open(file)->SetInt("coin", 500);
  // SQLite integers have 64 bits and its reals are doubles, so the file takes all three values:
  // 99999999999 exceeds an int, -2147483649 is one below the lowest int, and 1e300 is far beyond a
  // float's 3.4e38.
  EditDatabase(file,
               "UPDATE prefs SET value = 99999999999 WHERE key = 'coin';"
               "INSERT INTO prefs VALUES ('debt', -2147483649), ('sensitivity', 1e300);");

  auto prefs = Prefs::Open(file);
  EXPECT_FALSE(prefs->StartedFresh());
  LogCapture log;
  EXPECT_EQ(prefs->GetInt("coin"), 0);
  // Read twice on purpose: the log must still name "coin" only once.
  EXPECT_EQ(prefs->GetInt("coin"), 0);
  EXPECT_EQ(prefs->GetInt("debt"), 0);
  EXPECT_EQ(prefs->GetFloat("sensitivity"), 0.0f);
  EXPECT_EQ(log.Count("\"coin\""), 1);
  EXPECT_TRUE(log.Contains("99999999999"));
  EXPECT_TRUE(log.Contains("\"debt\""));
  EXPECT_TRUE(log.Contains("\"sensitivity\""));

  // The listing shows what is really stored, so the player can see what to repair.
  EXPECT_EQ(prefs->Find("coin")->value, "99999999999");
  prefs->SetInt("coin", 500);
  EXPECT_EQ(prefs->GetInt("coin"), 500);
}

TEST_F(PrefsFileTest, KilledWriterLosesNoCommittedValue) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The writer is a process of its own so that SIGKILL can end it with no destructor run and no
  // orderly close, leaving only what its commits had saved.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Plays the game: one stored ammo count per shot, reported to the parent once committed.
    close(fds[0]);
    auto prefs = Prefs::Open(file);
    for (int shot = 1;; ++shot) {
      prefs->SetInt("M4 _ammo", shot);
      prefs->SetString("shot " + std::to_string(shot), "fired");
      // Sent after both writes of the shot, so each number the parent reads stands for values that
      // must survive. An int is far below the pipe's atomic write size and never arrives in
      // halves.
      if (write(fds[1], &shot, sizeof shot) != sizeof shot) _exit(1);
    }
  }
  // While the parent held a write end itself, the loop that drains the pipe after the kill would
  // never see its end.
  close(fds[1]);
  int reported = 0, shot = 0;
  while (reported < 300 && read(fds[0], &shot, sizeof shot) == sizeof shot) reported = shot;
  // The child is still writing, so the kill lands at an arbitrary point. Shots left in the pipe
  // were stored too, and the next loop adds them to `reported`.
  ASSERT_EQ(kill(child, SIGKILL), 0);
  while (read(fds[0], &shot, sizeof shot) == sizeof shot) reported = shot;
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_GE(reported, 300);
  // The killed process never checkpointed: what it committed is only in the WAL.
  EXPECT_TRUE(fs::exists(file + "-wal"));

  auto prefs = Prefs::Open(file);
  EXPECT_FALSE(prefs->StartedFresh());
  // The child may have stored one more shot than it could report, so the count can be above
  // `reported` but not below it.
  EXPECT_GE(prefs->GetInt("M4 _ammo"), reported);
  int missing = 0;
  for (int i = 1; i <= reported; ++i)
    if (prefs->GetString("shot " + std::to_string(i)) != "fired") ++missing;
  EXPECT_EQ(missing, 0);
}

TEST_F(PrefsFileTest, ABatchLandsWholeOrNotAtAll) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Seeds a first run and is killed before the batch closes.
    close(fds[0]);
    auto prefs = Prefs::Open(file);
    prefs->SetInt("before", 1);
    // Still open when the child is killed: pause() below keeps the child inside this block, so the
    // destructor that would close the batch does not run.
    Prefs::Batch outer(*prefs);
    {
      Prefs::Batch inner(*prefs);
      for (int i = 0; i < 50; ++i) prefs->SetInt("default " + std::to_string(i), i);
    }
    prefs->SetString("marker", "set");
    char done = 1;
    // Tells the parent that every write of the batch has been made. A kill before this could find
    // the keys absent merely because they were not written yet.
    if (write(fds[1], &done, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(fds[1]);
  char done = 0;
  ASSERT_EQ(read(fds[0], &done, 1), 1);
  close(fds[0]);
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);

  auto prefs = Prefs::Open(file);
  EXPECT_FALSE(prefs->StartedFresh());
  EXPECT_EQ(prefs->GetInt("before"), 1) << "a write before the batch is its own";
  EXPECT_FALSE(prefs->Find("default 49"));
  EXPECT_FALSE(prefs->Find("marker")) << "the inner batch's close must not commit the outer one";

  {
    Prefs::Batch batch(*prefs);
    prefs->SetInt("default 0", 0);
    prefs->SetString("marker", "set");
    EXPECT_EQ(prefs->GetString("marker"), "set") << "the batch reads its own writes";
    EXPECT_EQ(CountKeys(file, "marker"), 0) << "another reader sees nothing before the close";
  }
  EXPECT_EQ(CountKeys(file, "marker"), 1);
  EXPECT_EQ(Prefs::Open(file)->GetString("marker"), "set");
}

struct Damage {
  // Becomes part of the test's name, so gtest allows only letters, digits and underscores.
  const char* name;
  std::function<void(const std::string& file)> make;
};

// 400 values of 40 bytes are 16000 bytes before keys and overhead, which takes the file past the
// 16384 bytes that the page damage below needs. The store is closed on return, so the file can
// then be edited.
void MakeHealthyStore(const std::string& file) {
  auto prefs = Prefs::Open(file);
  for (int i = 0; i < 400; ++i) prefs->SetString("level " + std::to_string(i), std::string(40, 'x'));
}

const Damage kDamages[] = {
    {"GarbageBytes",
     [](const std::string& file) {
       WriteFile(file, "this is not a database, just bytes \x01\x02\x03 repeated" + std::string(3000, '\xAB'));
       // A -wal file belongs to its database, so the test checks that it is moved along.
       WriteFile(file + "-wal", std::string(600, '\xCD'));
     }},
    {"SomeOtherDatabase", [](const std::string& file) { EditDatabase(file, "CREATE TABLE scores (name, points);"); }},
    {"DamagedPages",
     [](const std::string& file) {
       MakeHealthyStore(file);
       std::string bytes = ReadFile(file);
       ASSERT_GT(bytes.size(), 4096u * 4);
       // Spares the first 4104 bytes, and with them the SQLite header, so the file still looks
       // like a database and the damage lies further in. The product cut to one byte gives
       // changing values: 4104 * 37 = 151848, whose low byte is 40.
       for (size_t i = 4096 + 8; i < 4096 * 4; ++i) bytes[i] = static_cast<char>(i * 37);
       WriteFile(file, bytes);
     }},
    {"NewerSchema",
     [](const std::string& file) {
       MakeHealthyStore(file);
       // The content stays sound here; the version number alone must make the store put the file
       // aside.
       EditDatabase(file, "PRAGMA user_version = 7;");
     }},
    {"FolderInTheWay", [](const std::string& file) { fs::create_directory(file); }},
};

class PrefsDamagedFileTest : public PrefsFileTest, public testing::WithParamInterface<Damage> {};

TEST_P(PrefsDamagedFileTest, IsMovedAsideAndTheStoreStartsFresh) {
  GetParam().make(file);
  // Noted before Open(), which moves the files away and puts a new store at this path.
  const bool hadWal = fs::exists(file + "-wal");
  // A folder in the way has no bytes to compare, hence the check for a regular file here and
  // below.
  const std::string before = fs::is_regular_file(file) ? ReadFile(file) : "";

  LogCapture log;
  auto prefs = Prefs::Open(file);
  ASSERT_TRUE(prefs->StartedFresh());
  EXPECT_FALSE(prefs->Unsaved());
  const std::string aside = prefs->MovedAsideTo();
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(aside.rfind(file + ".corrupt-", 0), 0u) << aside;
  EXPECT_TRUE(fs::exists(aside));
  if (fs::is_regular_file(aside)) {
    EXPECT_EQ(ReadFile(aside), before);
  }
  if (hadWal) {
    EXPECT_TRUE(fs::exists(aside + "-wal"));
  }

  // The space after `file` in the search matters: `aside` begins with the same path, so without it
  // a line naming only the moved file would pass for both.
  bool oneLineNamesBoth = false;
  for (const auto& line : log.Lines())
    oneLineNamesBoth |= line.find(file + " ") != std::string::npos && line.find(aside) != std::string::npos;
  EXPECT_TRUE(oneLineNamesBoth);

  // The fresh store works and reads as a first run: the defaults get seeded again.
  EXPECT_EQ(prefs->GetInt("Default"), 0);
  EXPECT_TRUE(prefs->SetInt("Default", 1));
  prefs.reset();
  auto reopened = Prefs::Open(file);
  EXPECT_FALSE(reopened->StartedFresh());
  EXPECT_EQ(reopened->GetInt("Default"), 1);
}

INSTANTIATE_TEST_SUITE_P(Damages, PrefsDamagedFileTest, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsFileTest, SecondDamagedFileInTheSameSecondGetsItsOwnName) {
  WriteFile(file, std::string(2048, '\x11'));
  // The store is a temporary that is gone at the end of the statement, so the next line can put
  // another bad file at the same path.
  const std::string first = Prefs::Open(file)->MovedAsideTo();
  WriteFile(file, std::string(2048, '\x22'));
  const std::string second = Prefs::Open(file)->MovedAsideTo();
  EXPECT_NE(first, second);
  // The fill bytes tell the files apart: had the second move replaced the first file, this would
  // read 0x22.
  EXPECT_EQ(ReadFile(first), std::string(2048, '\x11'));
  EXPECT_EQ(ReadFile(second), std::string(2048, '\x22'));
}

TEST_F(PrefsFileTest, UnreachableFileRunsInMemoryAndSaysSo) {
  WriteFile(folder.File("not a folder"), "x");
  LogCapture log;
  auto prefs = Prefs::Open(folder.File("not a folder") + "/prefs.db");
  // Running in memory and starting fresh are separate answers: here no file was moved aside, and
  // values last only as long as the store.
  EXPECT_TRUE(prefs->Unsaved());
  EXPECT_FALSE(prefs->StartedFresh());
  EXPECT_TRUE(log.Contains("nothing will be saved"));
  EXPECT_TRUE(prefs->SetInt("coin", 500));
  EXPECT_EQ(prefs->GetInt("coin"), 500);
  EXPECT_EQ(ReadFile(folder.File("not a folder")), "x");
}

struct Denial {
  const char* name;
  fs::perms file, folder;
  const char* says;
};

// A healthy store this user may not use: root ignores permissions, so as root the store is opened
// by a child that has become the unprivileged "nobody".
class PrefsPermissionTest : public PrefsFileTest, public testing::WithParamInterface<Denial> {};

TEST_P(PrefsPermissionTest, IsLeftAloneAndTheGameRunsInMemory) {
  {
    auto prefs = Prefs::Open(file);
    prefs->SetInt("coin", 700);
  }
  // Read while the rights still allow it; in the "Unreadable" case an ordinary user could not open
  // the file after the next lines.
  const std::string before = ReadFile(file);
  fs::permissions(file, GetParam().file);
  fs::permissions(folder.path, GetParam().folder);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    // The child gathers its complaints as text, because a gtest failure recorded in the child's
    // memory would be lost when it exits. Empty text means that all went well.
    std::string failed;
    // The group has to change first, since setgid() is no longer permitted once setuid() has given
    // up root.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) failed = "cannot become nobody";
    // A temp folder that only its owner may enter hides the store from nobody altogether.
    if (failed.empty() && ::access(folder.path.c_str(), X_OK) != 0) failed = "skip";
    if (failed.empty()) {
      LogCapture log;
      auto prefs = Prefs::Open(file);
      if (!prefs->Unsaved()) failed += "the store claims to save; ";
      if (prefs->StartedFresh()) failed += "the store was moved aside; ";
      if (log.Count(GetParam().says) != 1 || log.Count(file) != 1) failed += "the message does not say what is wrong; ";
      if (log.Contains("not an SQLite database")) failed += "a healthy store was called no database; ";
      if (!prefs->SetInt("coin", 5) || prefs->GetInt("coin") != 5) failed += "the store in memory does not work; ";
      if (!failed.empty())
        for (const auto& line : log.Lines()) failed += "\n  " + line;
    }
    if (write(fds[1], failed.data(), failed.size()) < 0) _exit(1);
    // _exit() runs no destructors, so the child does not tear down its copy of the fixture while
    // the parent still uses the folder.
    _exit(0);
  }
  close(fds[1]);
  std::string failed;
  char buf[512];
  // Reads until the child has exited and the pipe reports its end, as a long message may need
  // several rounds of 512 bytes.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) failed.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Restored before the skip, which leaves the test, and before the checks below, which need to
  // read the file and list the folder.
  fs::permissions(folder.path, fs::perms::owner_all);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  if (failed == "skip") GTEST_SKIP() << "the temp folder's parent is closed to other users";
  EXPECT_TRUE(failed.empty()) << failed;
  EXPECT_EQ(ReadFile(file), before);
  for (const auto& entry : fs::directory_iterator(folder.path))
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
  EXPECT_EQ(Prefs::Open(file)->GetInt("coin"), 700);
}

// In a run as root the child becomes another user, so the rights for others must let it enter the
// folder and reach the file.
constexpr fs::perms kOpenFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms kEveryone = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// Lets users enter and read but not create, so even a file that everyone may write cannot get its
// -wal file beside it.
constexpr fs::perms kShutFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

INSTANTIATE_TEST_SUITE_P(
    Denials, PrefsPermissionTest,
    testing::Values(Denial{"Unreadable", fs::perms::none, kOpenFolder, "may not read the file: Permission denied"},
                    Denial{"ReadOnly", kReadOnly, kOpenFolder, "may not write the file: Permission denied"},
                    Denial{"FolderShut", kEveryone, kShutFolder, "may not make files in its folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsFileTest, AStoreLockedByAnotherProgramSaysSoOnceAndRemembersWhatWasNotSaved) {
  auto prefs = Prefs::Open(file);
  ASSERT_TRUE(prefs->SetInt("selectedLevel", 1));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's single write lock at once and holds it until the COMMIT below,
  // so writes through `prefs` fail while it lasts.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture log;
  EXPECT_FALSE(prefs->SetInt("selectedLevel", 7));
  EXPECT_FALSE(prefs->SetInt("gameMode", 2));
  {
    Prefs::Batch batch(*prefs);
    EXPECT_FALSE(prefs->SetInt("coin", 9));
  }
  EXPECT_EQ(log.Count("locked by another program"), 1) << "said once, not at every write";
  // The log must hold no other line either, such as one from closing the batch that could not
  // write.
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(prefs->WriteFailed("selectedLevel"));
  EXPECT_EQ(prefs->GetInt("selectedLevel"), 1) << "the older value is kept";

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(prefs->SetInt("selectedLevel", 7));
  // The failure mark is kept per key: success with "selectedLevel" clears its own mark and leaves
  // the one on "gameMode".
  EXPECT_FALSE(prefs->WriteFailed("selectedLevel"));
  EXPECT_TRUE(prefs->WriteFailed("gameMode")) << "not written again yet";
  EXPECT_EQ(Contents(*prefs), Contents(*Prefs::Open(file)));
}

TEST_F(PrefsFileTest, EachEngineOpensTheDataFolderFileOnFirstUse) {
  DataFolder::SetPath(folder.path.string());
  {
    Engine engine;
    Prefs::SetCurrent(Prefs::OpenInMemory());
    Prefs::Current().SetInt("coin", 1);
    EXPECT_EQ(Prefs::Current().Path(), ":memory:");
    // Dropping the store makes the next Current() open the data folder's file, where "coin" was
    // never written: it reads 0, not the 1 held in memory.
    Prefs::SetCurrent(nullptr);
    EXPECT_EQ(Prefs::Current().Path(), file);
    EXPECT_EQ(Prefs::Current().GetInt("coin"), 0);
    Prefs::Current().SetInt("coin", 2);
    // Dropped once more so that the 2 has to come from the file and not from the store that wrote
    // it.
    Prefs::SetCurrent(nullptr);
    EXPECT_EQ(Prefs::Current().GetInt("coin"), 2);
    Prefs::SetCurrent(Prefs::OpenInMemory());
  }
  Engine next;  // the last engine's store, in memory, went with it
  EXPECT_EQ(Prefs::Current().Path(), file);
  EXPECT_EQ(Prefs::Current().GetInt("coin"), 2);
}

}  // namespace
