/*
 * Fills the result screen from two member lists and the scores, and wires its button to the
 * gameplay controller. InitScreen writes the texts, keeps the lists and runs PopulateStatsData,
 * which makes a row per member and shows the panel last.
 */
#include "game/tdm/TDMCompleteScreen.h"

#include <typeindex>

#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiEvent.h"

SK_COMPONENT(TDMCompleteScreen, "TDMCompleteScreen") {
  f.Field("item_MemberStats", &TDMCompleteScreen::item_MemberStats);
  f.Field("txt_TeamAScore", &TDMCompleteScreen::txt_TeamAScore);
  f.Field("txt_TeamBScore", &TDMCompleteScreen::txt_TeamBScore);
  f.Field("txt_Result", &TDMCompleteScreen::txt_Result);
  f.Field("pnlStatsTeamA", &TDMCompleteScreen::pnlStatsTeamA);
  f.Field("pnlStatsTeamB", &TDMCompleteScreen::pnlStatsTeamB);
  f.Field("pnl_Screen", &TDMCompleteScreen::pnl_Screen);
  f.Field("btn_Next", &TDMCompleteScreen::btn_Next);
}

namespace {
/// The gameplay controller's OnHome, reached through the scene registries by its type name, so the
/// result screen does not depend on the gameplay layer, which builds on this one.
void GoHome() {
  // Both lookups go by name and happen at the click, so renaming the class or the method still
  // compiles and shows up only as the warning below.
  const ComponentRegistry::TypeInfo* info = ComponentRegistry::ByName("GamePlayController");
  const UiMethods::Call* home = UiMethods::Find("GamePlayController", "OnHome");
  if (info && home)
    for (const auto& object : Engine::Get().objects()) {
      // Passes over controllers that are inactive or about to be destroyed; the first one left
      // gets the call and ends the search.
      if (object->IsDestroyPending() || !object->ActiveInHierarchy()) continue;
      for (const auto& c : object->components())
        if (!c->IsDestroyPending() && std::type_index(typeid(*c)) == info->type) {
          (*home)(*c, UiCallValue{});
          return;
        }
    }
  Log::Warning("TDMCompleteScreen: no active GamePlayController with a bindable OnHome; the result screen's button does nothing.");
}
}  // namespace

void TDMCompleteScreen::Start() {
  // A second listener would run GoHome twice per click. The flag is set only once a button was
  // found, so a Start without one leaves the binding open.
  if (bound_) return;
  if (Button* next = btn_Next.Get()) {
    next->onClick.AddListener(GoHome);
    bound_ = true;
  }
}

void TDMCompleteScreen::InitScreen(const std::shared_ptr<TDMMemberList>& a, const std::shared_ptr<TDMMemberList>& b,
                                   const std::string& str, int aScore, int bScore) {
  if (Text* t = txt_TeamAScore.Get()) t->text = std::to_string(aScore);
  if (Text* t = txt_TeamBScore.Get()) t->text = std::to_string(bScore);
  // An empty list stands in for a null one, because PopulateStatsData dereferences both without a
  // check.
  stats_TeamA = a ? a : std::make_shared<TDMMemberList>();
  stats_TeamB = b ? b : std::make_shared<TDMMemberList>();
  if (Text* t = txt_Result.Get()) t->text = str;
  PopulateStatsData();
}

void TDMCompleteScreen::PopulateStatsData() {
  UITDMMemberStats* row = item_MemberStats.Get();
  if (!row) Log::Error("TDMCompleteScreen on \"" + gameObject()->name + "\": item_MemberStats names no row template; the screen shows no rows.");
  // The delay handed to each row grows by 0.2 and runs on from team A into team B: after five team
  // A rows, the first team B row gets 1.0. A null member adds no delay.
  float wait = 0;
  auto build = [&](const std::shared_ptr<TDMMemberStats>& member, const Ref<Transform>& panel, int i) {
    if (!row || !member) return;
    SceneObject* copy = Instantiate(row->gameObject(), panel.Get());
    if (UITDMMemberStats* stats = copy ? copy->GetComponent<UITDMMemberStats>() : nullptr) stats->Init(*member, wait, i);
    wait += 0.2f;
  };
  int i = 0;
  // The position advances for a null member too, so later rows keep their place in the list. Five
  // members take positions 0 to 4, and n is then 5.
  for (const auto& member : *stats_TeamA) build(member, pnlStatsTeamA, i++);
  // Every team B row has the number of team A rows as its position, so none of them is the
  // player's row and none pays.
  const int n = i;
  for (const auto& member : *stats_TeamB) build(member, pnlStatsTeamB, n);
  if (SceneObject* screen = pnl_Screen.Get()) screen->SetActive(true);
}
