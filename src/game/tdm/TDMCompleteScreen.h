// The Team Deathmatch result screen: both scores, the heading the match hands it ("Victory",
// "Defeated", "Match Drawn") and one row per member, team A's first row being the player's.
// Built once, by the end of the match, while its object is still hidden; its button goes home.
#pragma once

#include <memory>
#include <string>

#include "game/foundation/GameData.h"
#include "game/tdm/UITDMMemberStats.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class TDMCompleteScreen : public Behaviour {
 public:
  /// Row template; each row is a copy of it.
  Ref<UITDMMemberStats> item_MemberStats;
  Ref<Text> txt_TeamAScore;
  Ref<Text> txt_TeamBScore;
  Ref<Text> txt_Result;
  /// Row containers of team A and team B.
  Ref<Transform> pnlStatsTeamA;
  Ref<Transform> pnlStatsTeamB;
  /// The visible panel of the screen.
  Ref<SceneObject> pnl_Screen;
  /// Leaves the match for the menu.
  Ref<Button> btn_Next;
  /// The member lists shown (the match's own lists, not copies); empty until InitScreen.
  std::shared_ptr<TDMMemberList> stats_TeamA = std::make_shared<TDMMemberList>();
  std::shared_ptr<TDMMemberList> stats_TeamB = std::make_shared<TDMMemberList>();

  /// Binds btn_Next to the gameplay controller's OnHome.
  void Start() override;
  /// Fills the screen; the rows pay the player's gold as they are built. The match calls it once:
  /// a second call would add a second set of rows and pay again.
  void InitScreen(const std::shared_ptr<TDMMemberList>& a, const std::shared_ptr<TDMMemberList>& b,
                  const std::string& str, int aScore, int bScore);
  void PopulateStatsData();

 private:
  bool bound_ = false;
};
