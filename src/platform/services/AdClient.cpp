#include "platform/services/AdClient.h"

namespace {
AdClient*& CurrentClient() {
  static AdClient* client = nullptr;
  return client;
}
}  // namespace

const char* AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::Native: return "native";
  }
  return "?";
}

std::string AdRequest::ExtrasText() const {
  std::string text = "{";
  for (const auto& [key, value] : extras) {
    if (text.size() > 1) text += ",";
    text += key + "=" + value;
  }
  return text + "}";
}

AdClient* AdClient::Current() { return CurrentClient(); }
void AdClient::SetCurrent(AdClient* client) { CurrentClient() = client; }
