/*
 * Ties the names used in scene data to the HUD's members, so that a template can set its panels,
 * texts, kill feed, result screen and two timings; nothing here runs during a match.
 */
#include "game/tdm/TDMHud.h"

#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(TDMHud, "TDMHud") {
  f.Field("scrnTDMStartDelay", &TDMHud::scrnTDMStartDelay);
  f.Field("txt_StartDelayTimer", &TDMHud::txt_StartDelayTimer);
  f.Field("txt_TimerTDM", &TDMHud::txt_TimerTDM);
  f.Field("txt_TeamAScoreTDM", &TDMHud::txt_TeamAScoreTDM);
  f.Field("txt_TeamBScoreTDM", &TDMHud::txt_TeamBScoreTDM);
  f.Field("pnl_KillInfoShowcase", &TDMHud::pnl_KillInfoShowcase);
  f.Field("itemKillInfo", &TDMHud::itemKillInfo);
  f.Field("screen_TDMCompleted", &TDMHud::screen_TDMCompleted);
  f.Field("tdm_MatchTime", &TDMHud::tdm_MatchTime);
  f.Field("waitTime", &TDMHud::waitTime);
}
