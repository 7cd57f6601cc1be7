// The Team Deathmatch part of a gameplay scene's HUD: the start-countdown panel, the match clock,
// both scores, the kill feed with its hidden entry template, and the result screen with its row
// template. It lives in its own template ("TDMHud"), which the gameplay controller puts into the
// scene only when a match begins, so a campaign mission carries none of it. The controller takes
// the references and the two timings from here; this component does nothing itself.
#pragma once

#include "game/tdm/KillInfoItem.h"
#include "game/tdm/TDMCompleteScreen.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

/// The template the controller makes the match's HUD from.
inline constexpr const char* kTDMHudTemplate = "TDMHud";

class TDMHud : public Behaviour {
 public:
  Ref<SceneObject> scrnTDMStartDelay;
  Ref<Text> txt_StartDelayTimer;
  /// The clock's text; its parent object is the clock panel, shown when the clock starts.
  Ref<Text> txt_TimerTDM;
  Ref<Text> txt_TeamAScoreTDM;
  Ref<Text> txt_TeamBScoreTDM;
  /// The kill feed's container (newest entry first) and the hidden entry every entry copies.
  Ref<Transform> pnl_KillInfoShowcase;
  Ref<KillInfoItem> itemKillInfo;
  /// The result screen's object stays inactive until the match has ended.
  Ref<TDMCompleteScreen> screen_TDMCompleted;
  /// The match clock and the start countdown, in whole seconds.
  float tdm_MatchTime = 300;
  float waitTime = 5;
};
