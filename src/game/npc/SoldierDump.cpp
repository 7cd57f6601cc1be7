// The state dump of every soldier in the running engine.
#include "game/npc/SoldierDump.h"

#include <cstdio>

#include "game/npc/AI.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

std::string DumpSoldiers() {
  const std::vector<AI*> soldiers = Engine::Get().FindObjectsOfType<AI>(true);
  char head[96];
  std::snprintf(head, sizeof head, "soldiers: %zu at %.2f s\n", soldiers.size(), static_cast<double>(Time::time()));
  std::string out = head;
  for (const AI* ai : soldiers) out += ai->DebugDump();
  return out;
}
