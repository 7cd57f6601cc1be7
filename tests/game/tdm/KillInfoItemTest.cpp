// The kill feed: each kill puts a new entry on top, showing both names and flags; each entry goes
// three seconds after it was made; a long match keeps only the entries of the last three seconds.
#include "game/tdm/KillInfoItem.h"

#include "game/tdm/TDMTestSupport.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {
// Builds a feed panel and a hidden template entry in code, then plays the match's part by copying
// the template for each kill and running the engine's clock. Kill fills the copy through Init, the
// layout group places the entries when a frame runs, and Shown reads the feed from top to bottom
// as killer>killed. The tests use this to check order, position and lifetime, first with three
// kills and then with an hour of them.
class KillFeedTest : public TDMTest {
 protected:
  KillFeedTest() {
    SceneObject* panel = engine.CreateObject("pnl_KillInfoShowcase");
    panel->AddComponent<RectTransform>();
    panel->AddComponent<VerticalLayoutGroup>()->spacing = 4;
    feed = panel->transform();
    SceneObject* item = engine.CreateObject("itemKillInfo");
    item->AddComponent<RectTransform>()->sizeDelta = {360, 30};
    KillInfoItem* entry = item->AddComponent<KillInfoItem>();
    auto part = [&](const char* name) {
      SceneObject* p = engine.CreateObject(name);
      p->transform()->SetParent(item->transform());
      return p;
    };
    SceneObject* body = part("pnl_Item");
    entry->pnl_Item = body;
    entry->img_FlagKiller = part("img_FlagKiller")->AddComponent<Image>();
    entry->txt_NameKiller = part("txt_NameKiller")->AddComponent<Text>();
    entry->img_FlagKilled = part("img_FlagKilled")->AddComponent<Image>();
    entry->txt_NameKilled = part("txt_NameKilled")->AddComponent<Text>();
    // Both the body and the entry start switched off. A copy starts hidden as well, so Init has to
    // switch on both before Shown counts it.
    body->SetActive(false);
    item->SetActive(false);
    templ = entry;
  }
  /// What the match does for a kill: a copy of the template entry, first child of the feed.
  KillInfoItem* Kill(const std::string& killer, const std::string& killed) {
    TDMMemberStats a, b;
    a.name = killer;
    a.flag = Sprite::Get("flag_01");
    b.name = killed;
    b.flag = Sprite::Get("flag_02");
    SceneObject* copy = Instantiate(templ->gameObject(), nullptr);
    copy->transform()->SetParent(feed, false);
    // Must follow SetParent, since the place among siblings is a place under the current parent.
    copy->transform()->SetAsFirstSibling();
    KillInfoItem* entry = copy->GetComponent<KillInfoItem>();
    entry->Init(a, b);
    return entry;
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (Transform* t : feed->children()) {
      KillInfoItem* e = t->gameObject()->GetComponent<KillInfoItem>();
      if (e && t->gameObject()->activeSelf() && e->pnl_Item->activeSelf()) out.push_back(e->txt_NameKiller->text + ">" + e->txt_NameKilled->text);
    }
    return out;
  }
  Transform* feed = nullptr;
  KillInfoItem* templ = nullptr;
};
}  // namespace

TEST_F(KillFeedTest, TheNewestEntryIsOnTopAndEachGoesThreeSecondsAfterItWasMade) {
  KillInfoItem* first = Kill("Player", "Bot1");
  EXPECT_EQ(first->img_FlagKiller->sprite->name, "flag_01");
  EXPECT_EQ(first->img_FlagKilled->sprite->name, "flag_02");
  engine.RunSeconds(1);
  Kill("Mate", "Bot2");
  engine.RunSeconds(1);
  Kill("Bot3", "Player");
  // One frame lets the layout place the newest entry before the positions are read.
  engine.Step();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Bot3>Player", "Mate>Bot2", "Player>Bot1"}));
  // Starts above 0, so that the top entry, which lies at 0, passes the first comparison.
  float above = 1;
  for (Transform* t : feed->children()) {
    const float y = t->gameObject()->GetComponent<RectTransform>()->anchoredPosition.y;
    EXPECT_LT(y, above) << "each entry lies below the newer one";
    above = y;
  }
  EXPECT_FLOAT_EQ(feed->GetChild(0)->gameObject()->GetComponent<RectTransform>()->anchoredPosition.y, 0);
  // One entry height of 30 plus the spacing of 4.
  EXPECT_FLOAT_EQ(feed->GetChild(1)->gameObject()->GetComponent<RectTransform>()->anchoredPosition.y, -34);

  engine.RunSeconds(0.95f);  // 2.97 s after the first
  EXPECT_EQ(Shown().size(), 3u);
  engine.RunSeconds(0.1f);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Bot3>Player", "Mate>Bot2"}));
  // The entries are now about 3.07, 2.07 and 1.07 seconds old, so each further second takes one
  // more past the limit.
  engine.RunSeconds(1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Bot3>Player"}));
  engine.RunSeconds(1);
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(templ->gameObject()->activeSelf()) << "the template entry stays hidden";
}

TEST_F(KillFeedTest, AnHourOfKillsKeepsOnlyTheEntriesOfTheLastThreeSeconds) {
  const size_t before = engine.objects().size();
  size_t most = 0;
  for (int second = 0; second < 3600; ++second) {
    Kill("Player", "Bot" + std::to_string(second % 10));
    // Odd seconds bring two kills and even ones one, so three seconds in a row hold at most 2 + 1
    // + 2 = 5 entries.
    if (second % 2) Kill("Bot" + std::to_string(second % 10), "Mate");
    engine.RunSeconds(1);
    most = std::max(most, static_cast<size_t>(feed->childCount()));
  }
  EXPECT_LE(most, 5u) << "three seconds of kills at one and a half a second";
  // An entry is six objects, itself and its five parts, so five live entries may add 30. Entries
  // that were only hidden would pile up far beyond that within the hour.
  EXPECT_LE(engine.objects().size(), before + 5 * 6) << "hidden entries are gone, with their parts";
}
