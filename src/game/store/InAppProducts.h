// One free-coin pack: how many rewarded videos it needs, what it pays and where, and its button and
// progress text on the store screen. The videos watched so far are stored under `name` + "video".
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/NamedEnum.h"
#include "platform/ui/Text.h"

enum class InappPacks : int32_t { free = 0, pack1 = 1, pack2 = 2, pack3 = 3 };
SK_NAMED_ENUM(InappPacks, "free", "pack1", "pack2", "pack3");

class InAppProducts {
 public:
  /// Stem of the progress key; two packs with one name would share their progress.
  std::string name;
  InappPacks id = InappPacks::free;
  /// Videos needed for one payment.
  int videoCount = 1;
  /// The stored integer the payment is added to; "coin" for a coin pack.
  std::string key;
  /// Amount added per payment.
  int quantity = 0;
  Ref<Text> txtInfo;
  Ref<Button> btn;

  /// `name` + "video": the videos watched towards the next payment.
  std::string VideoKey() const { return name + "video"; }

  static void DescribeFields(Fields<InAppProducts>& f) {
    f.Field("name", &InAppProducts::name);
    f.Field("id", &InAppProducts::id);
    f.Field("videoCount", &InAppProducts::videoCount);
    f.Field("key", &InAppProducts::key);
    f.Field("quantity", &InAppProducts::quantity);
    f.Field("txtInfo", &InAppProducts::txtInfo);
    f.Field("btn", &InAppProducts::btn);
  }
};
