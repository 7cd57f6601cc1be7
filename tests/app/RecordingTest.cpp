// A recorded session replays to the same end: keys, pointer, UI presses, the player's controls and
// a resized screen, fed between frames, come back at the same frames. Damaged tapes are refused
// with the line that is wrong; a tape cut off by a killed session still plays up to its last line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/InputFeed.h"
#include "app/Recording.h"
#include "kit/InputState.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TestFolder.h"

namespace {

// Moves by everything a player can feed, by amounts that depend on the frame, so any event replayed
// late, early or not at all shows.
class TapeWalker : public Behaviour {
 public:
  InputState* input = nullptr;
  // Written by the button's listener in Session, not by Update: the frame numbers of the presses
  // packed in base 1000, the oldest in the highest digits.
  int presses = 0;
  void Update() override {
    Transform* t = transform();
    Vec3 p = t->position();
    const float dt = Time::deltaTime();
    const float frame = static_cast<float>(Time::frameCount());
    p += Vec3{input->moveX, 0, input->moveY} * dt;
    // A held key acts in each frame it is down, while the next two lines act in the frame of the
    // press alone. Scaling by the frame number makes the same input worth a different distance one
    // frame later.
    if (Input::GetKey(KeyCode::W)) p.z += 2 * dt * frame;
    if (Input::GetKeyDown(KeyCode::Space)) p.y += frame;
    if (Input::GetPointerButtonDown(PointerButton::Right)) p.x += Input::pointerPosition().x * 0.001f * frame;
    if (input->jumpPress) p.y += 0.5f * frame;
    p.x += input->lookX * 0.01f * frame;
    p.z += input->moveY * dt * frame;
    // One draw per frame puts the random stream into the result too: one draw more or fewer shifts
    // all that follow.
    p.x += Random::Range(0.0f, 0.001f);
    t->SetPosition(p);
  }
};

struct Outcome {
  Vec3 position{0, 0, 0};
  int presses = 0;
  int64_t frames = 0;
  bool operator==(const Outcome& o) const { return position == o.position && presses == o.presses && frames == o.frames; }
};

// The world both runs share: recording and replay build it the same way, so a different Outcome
// points at what was fed. The walker's input pointer is set before the first step because Update
// reads it unchecked.
class Session {
 public:
  Session() {
    Random::Seed(11);
    SceneObject* player = engine.CreateObject("Player");
    walker = player->AddComponent<TapeWalker>();
    walker->input = player->AddComponent<InputState>();
    SceneObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* button = engine.CreateObject("Button");
    button->transform()->SetParent(canvas->transform(), false);
    auto* rt = button->AddComponent<RectTransform>();
    rt->sizeDelta = {200, 100};  // centred: covers the middle of any screen size
    button->AddComponent<Image>();
    // A press at frame 62 gives 62 and a second at frame 90 gives 62 * 1000 + 90 = 62090, so
    // number and order both show. This holds for frame numbers below 1000 and up to three presses,
    // after which an int can overflow. The lambda keeps `this`, so a session must stay where it
    // was built.
    button->AddComponent<Button>()->onClick.AddListener([this] { walker->presses = walker->presses * 1000 + static_cast<int>(Time::frameCount()); });
  }
  Outcome Result() { return {walker->transform()->position(), walker->presses, Time::frameCount()}; }

  Engine engine;
  TapeWalker* walker = nullptr;
};

// The unnamed stream closes at the end of the statement, so the text is written out before the
// next Load. An existing file is replaced.
void Write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A player's session: what arrives between which frames.
Outcome PlayAndRecord(const std::string& file) {
  Session s;
  TapeStart start;
  // The number Session seeds with, so the tape's header agrees with the run it describes.
  start.seed = 11;
  std::string error;
  EXPECT_TRUE(Recording::Begin(file, start, error)) << error;
  // The last events are fed at f == 95 and the remaining frames run without any, so the tape's
  // length has to come from its end line, not from its last event.
  for (int f = 0; f < 150; ++f) {
    InputControls& c = InputState::Current();
    if (f == 5) InputFeed::KeyDown(KeyCode::W);
    if (f == 30) InputFeed::KeyUp(KeyCode::W);
    // Both edges fall between the same two frames. A tape that kept only the key's state at each
    // step would find it up both times and lose the press.
    if (f == 12) { InputFeed::KeyDown(KeyCode::Space); InputFeed::KeyUp(KeyCode::Space); }
    // Adds 1.25 at f == 20 and rises to 7.5 at f == 25, a different turn in each frame, so a turn
    // replayed in the wrong frame changes x.
    if (f >= 20 && f < 26) c.lookX += 1.25f * static_cast<float>(f - 19);
    if (f == 40) c.moveY = 1;
    if (f == 70) c.moveY = 0;
    if (f == 44 || f == 45) c.jump = true;  // pressed twice in a row: two presses, not one
    // The move goes first because Update reads the pointer's position in the frame of the press: x
    // gains 333 * 0.001 * frame, about 17 here.
    if (f == 50) { InputFeed::PointerMove({333, 222}); InputFeed::PointerDown(PointerButton::Right); }
    if (f == 52) InputFeed::PointerUp(PointerButton::Right);
    // Down here, up at f == 62: the click counts at the release, which is why the press history
    // starts with 62 and not 60.
    if (f == 60) InputFeed::UiDown({640, 360}, 0);
    if (f == 62) InputFeed::UiUp({640, 360}, 0);
    // At one canvas unit to a pixel, the centred 200 by 100 button now spans x 220 to 420 and y
    // 130 to 230, so (320, 180) hits it and (630, 350) does not.
    if (f == 80) InputFeed::ScreenSize({640, 360});
    // After the resize the button sits at the new centre; the old centre misses it.
    if (f == 90) { InputFeed::UiDown({320, 180}, 1000); InputFeed::UiUp({320, 180}, 1000); }
    if (f == 95) { InputFeed::UiDown({630, 350}, 0); InputFeed::UiUp({630, 350}, 0); }
    // The order decides which frame an event belongs to: what was fed above is taken down before
    // the step that uses it, and Replay feeds it back at the same point.
    Recording::BeforeStep();
    s.engine.Step();
    Recording::AfterStep();
  }
  Recording::End();
  return s.Result();
}

// Builds a new Session because the walker's place, the press history and the random stream must
// all start afresh. The tape decides how many steps are run, 150 for the whole one.
Outcome Replay(const Tape& tape) {
  Session s;
  Recording::Player player(tape);
  for (int64_t f = 0; f < player.frames(); ++f) {
    player.BeforeStep();
    s.engine.Step();
  }
  return s.Result();
}

}  // namespace

TEST(RecordingTest, ASessionReplaysToTheSameEnd) {
  TestFolder tmp("sk-tape");
  const std::string file = tmp.File("session");
  Outcome played = PlayAndRecord(file);
  EXPECT_EQ(played.presses, 62 * 1000 + 90) << "the button is pressed after frames 62 and 90, and missed at its old place";
  // Guards against an empty success: two walkers that never moved would also compare equal.
  EXPECT_GT(played.position.z, 1.0f);

  std::string error;
  std::optional<Tape> tape = Recording::Load(file, error);
  ASSERT_TRUE(tape) << error;
  EXPECT_TRUE(tape->complete);
  EXPECT_EQ(tape->frames, 150);
  Outcome replayed = Replay(*tape);
  EXPECT_EQ(replayed, played) << "replayed at (" << replayed.position.x << ", " << replayed.position.y << ", "
                              << replayed.position.z << ") with " << replayed.presses << " presses";

  // A tape without its end line (a killed session) plays up to its last whole line.
  std::ifstream in(file);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  // Searches from the back and drops the end line with everything after it, leaving the header and
  // the event lines whole.
  all.erase(all.rfind("{\"end\""));
  all += "{\"f\":149,\"e\":\"key-d";  // the line being written when the process died
  Write(file, all);
  tape = Recording::Load(file, error);
  ASSERT_TRUE(tape) << error;
  EXPECT_FALSE(tape->complete);
  // The last events go in before the step with f == 95, which is the 96th, so a shorter tape would
  // leave them unplayed.
  EXPECT_GE(tape->frames, 96) << "every recorded event must still be played";
  std::filesystem::remove(file);
}

TEST(RecordingTest, DamagedTapesAreRefusedWithTheirLine) {
  TestFolder tmp("sk-tape");
  const std::string head =
      R"({"tape":"skirmish-tape","version":1,"seed":1,"scene":"","options":{},"screen":[1280,720],"prefs":[],"files":{}})"
      "\n";
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  // The frame limit is tried just past both edges: 12 hours at 60 frames a second are 12 * 3600 *
  // 60 = 2592000 frames, so 2592001 is refused, as is -1.
  const Case cases[] = {
      {"not a tape", "{\"hello\":1}\n", ":1: not a Skirmish recording"},
      {"empty", "", "empty"},
      {"another version", R"({"tape":"skirmish-tape","version":9})" "\n", ":1: a recording of version 9"},
      {"garbage in the middle", head + "{\"f\":1,\"e\":\"key-down\",\"key\":\"W\"}\n#!?\n{\"end\":5}\n", ":3: not a JSON line"},
      {"unknown key", head + "{\"f\":1,\"e\":\"key-down\",\"key\":\"Banana\"}\n", ":2: unknown key \"Banana\""},
      {"frames going back", head + "{\"f\":9,\"e\":\"key-up\",\"key\":\"W\"}\n{\"f\":3,\"e\":\"key-up\",\"key\":\"W\"}\n", ":3: frame 3 after frame 9"},
      {"a file it may not write",
       R"({"tape":"skirmish-tape","version":1,"seed":1,"scene":"","options":{},"screen":[1280,720],"prefs":[],"files":{"../prefs.db":"x"}})" "\n",
       ":1: a data file \"../prefs.db\""},
      {"end before its events", head + "{\"f\":9,\"e\":\"key-up\",\"key\":\"W\"}\n{\"end\":4}\n", "ends at frame 4"},
      {"an end no session reaches", head + "{\"end\":9223372036854775807}\n", ":2: frame 9223372036854775807 outside 0..2592000"},
      {"an event beyond 12 hours", head + "{\"f\":2592001,\"e\":\"key-up\",\"key\":\"W\"}\n", ":2: frame 2592001 outside"},
      {"a frame before the start", head + "{\"f\":-1,\"e\":\"key-up\",\"key\":\"W\"}\n", ":2: frame -1 outside"},
      {"a scene given as a path",
       R"({"tape":"skirmish-tape","version":1,"seed":1,"scene":"../../../tmp/x.json","options":{},"screen":[1280,720],"prefs":[],"files":{}})" "\n",
       ":1: a scene \"../../../tmp/x.json\" that is a path"},
      {"a script named by its file",
       R"({"tape":"skirmish-tape","version":1,"seed":1,"scene":"","options":{"script":"/etc/passwd"},"screen":[1280,720],"prefs":[],"files":{}})" "\n",
       ":1: a script named by its file"},
      {"a screen of no size",
       R"({"tape":"skirmish-tape","version":1,"seed":1,"scene":"","options":{},"screen":[0,720],"prefs":[],"files":{}})" "\n",
       ":1: a screen of [0,720] pixels"},
      {"a screen of a billion pixels",
       R"({"tape":"skirmish-tape","version":1,"seed":1,"scene":"","options":{},"screen":[1e9,720],"prefs":[],"files":{}})" "\n",
       ":1: a screen of [1000000000.0,720] pixels"},
      {"a pointer far off the screen", head + "{\"f\":1,\"e\":\"pointer-move\",\"x\":1e30,\"y\":0}\n", ":2: a position of 1e+30"},
      {"a stored number that is none",
       R"({"tape":"skirmish-tape","version":1,"seed":1,"scene":"","options":{},"screen":[1280,720],"prefs":[["coin","int","12x"]],"files":{}})" "\n",
       ":1: the stored value \"coin\" needs a whole number from -9223372036854775808 to 9223372036854775807, not \"12x\""},
      {"a look turn beyond any mouse", head + "{\"f\":1,\"e\":\"controls\",\"c\":{\"lx\":1e30}}\n", ":2: a control value of 1e+30"},
  };
  const std::string file = tmp.File("damaged");
  for (const Case& c : cases) {
    Write(file, c.text);
    // A new string for each case, so a message left by the one before cannot satisfy the search.
    std::string error;
    EXPECT_FALSE(Recording::Load(file, error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
  // Files that are no tape at all: refused before anything is read from them.
  const std::pair<std::string, const char*> files[] = {{tmp.File("missing"), "cannot be read"},
                                                       {tmp.path.string(), "is a folder, not a file"},
                                                       {"/dev/zero", "/dev/zero: is not a plain file"}};
  // /dev/zero has no end: a loader that read the whole file before checking its kind would never
  // return.
  for (const auto& [name, says] : files) {
    std::string error;
    EXPECT_FALSE(Recording::Load(name, error)) << name;
    EXPECT_NE(error.find(says), std::string::npos) << name << ": " << error;
  }
  std::filesystem::remove(file);
}

TEST(RecordingTest, TheReplaysDataFolderStartsWithTheRecordedValues) {
  TestFolder tmp("sk-tape");
  TapeStart start;
  // Values travel as text beside their type. "name" holds quotes and SQL, which must come back
  // letter for letter. "edited" is above the 32-bit limit of 2147483647 and "editedReal" above a
  // float's of about 3.4e38, yet the tape has to carry both.
  start.prefs = {{"coin", PrefType::Int, "535"},
                 {"sensitivity", PrefType::Float, "0.30000001"},
                 {"name", PrefType::String, "say \"hi\"; DROP TABLE prefs"},
                 {"edited", PrefType::Int, "99999999999"},
                 {"editedReal", PrefType::Float, "1e300"}};
  start.files = {{"adnetwork.json", "{\"banner\":{\"fillRate\":0.5}}"}};
  const std::string file = tmp.File("values");
  std::string error;
  ASSERT_TRUE(Recording::Begin(file, start, error)) << error;
  // Ended without a single step: the tape holds its starting values and no events, and Load must
  // accept that.
  Recording::End();
  std::optional<Tape> tape = Recording::Load(file, error);
  ASSERT_TRUE(tape) << error;

  const std::string folder = tmp.File("folder");
  ASSERT_TRUE(Recording::PrepareDataFolder(tape->start, folder, error)) << error;
  std::unique_ptr<Prefs> store = Prefs::Open(folder + "/prefs.db");
  EXPECT_EQ(store->GetInt("coin"), 535);
  EXPECT_EQ(store->GetFloat("sensitivity"), 0.30000001f);
  EXPECT_EQ(store->GetString("name"), "say \"hi\"; DROP TABLE prefs");
  EXPECT_EQ(store->GetInt("edited"), 0) << "a value beyond 32 bits reads 0 in the game, and so in the replay";
  EXPECT_EQ(store->GetFloat("editedReal"), 0.0f) << "a real beyond the float range reads 0 in the game, and so in the replay";
  std::ifstream in(folder + "/adnetwork.json");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "{\"banner\":{\"fillRate\":0.5}}");
  // Closes the store before its folder is deleted under it.
  store.reset();
  std::filesystem::remove_all(folder);
  std::filesystem::remove(file);
}

// Tapes name the switches that are on with names of their own, which tapes already recorded carry:
// each must still read as its control, and a tape written now must use the same names.
TEST(RecordingTest, TapesNameEachSwitchAsRecordedTapesDo) {
  struct Switch {
    const char* onTape;
    bool InputControls::*field;
  };
  // Most names equal the field's, but "next", "previous" and "medkit" do not, so renaming a field
  // must not change the word on the tape.
  const Switch switches[] = {
      {"fire", &InputControls::fire},       {"use", &InputControls::use},
      {"zoom", &InputControls::zoom},       {"sprint", &InputControls::sprint},
      {"leanLeft", &InputControls::leanLeft}, {"leanRight", &InputControls::leanRight},
      {"reload", &InputControls::reload},   {"jump", &InputControls::jump},
      {"crouch", &InputControls::crouch},   {"prone", &InputControls::prone},
      {"next", &InputControls::nextWeapon}, {"previous", &InputControls::previousWeapon},
      {"medkit", &InputControls::medicalKit}, {"pause", &InputControls::pause},
  };
  const std::string head =
      R"({"tape":"skirmish-tape","version":1,"seed":1,"scene":"","options":{},"screen":[1280,720],"prefs":[],"files":{}})"
      "\n";
  TestFolder tmp("sk-tape");
  const std::string file = tmp.File("switches");
  // Each switch is tried in both directions: a hand-written tape is read and compared, then the
  // same controls are recorded over the same file and its text is searched.
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.onTape);
    Write(file, head + R"({"f":1,"e":"controls","c":{"my":-1,"on":[")" + s.onTape + "\"]}}\n");
    std::string error;
    std::optional<Tape> tape = Recording::Load(file, error);
    ASSERT_TRUE(tape) << error;
    ASSERT_EQ(tape->entries.size(), 1u);
    // Starts from the defaults, so the comparison also fails if the name turned on a second switch
    // or "my" did not arrive as moveY.
    InputControls want;
    want.moveY = -1;
    want.*s.field = true;
    EXPECT_TRUE(tape->entries[0].event.controls == want);

    Engine engine;  // whose controls are recorded
    ASSERT_TRUE(Recording::Begin(file, TapeStart{}, error)) << error;
    InputState::Current() = want;
    // Takes down the controls as they stand, so no engine step is needed; End then finishes the
    // file before it is read back.
    Recording::BeforeStep();
    Recording::End();
    std::ifstream in(file);
    std::string written((std::istreambuf_iterator<char>(in)), {});
    // The closing bracket is part of the search: it proves that this switch is the sole name in
    // the list.
    EXPECT_NE(written.find(std::string("\"on\":[\"") + s.onTape + "\"]"), std::string::npos) << written;
  }
  Write(file, head + R"({"f":1,"e":"controls","c":{"on":["nextWeapon"]}})" "\n");
  std::string error;
  EXPECT_FALSE(Recording::Load(file, error)) << "a script's name is not a tape's";
  EXPECT_NE(error.find(":2: unknown control \"nextWeapon\""), std::string::npos) << error;
}
