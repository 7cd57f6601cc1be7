/*
 * Keeps the running engine's names, opened addresses and quit request in one engine service, which
 * the static methods read and change. Settings are layered: the defaults file is read first and
 * the override file second, each value replacing the one before only if it is usable. An address
 * passes a strict check before it is recorded, and goes on to the desktop's opener only when that
 * is switched on.
 */
#include "platform/services/Application.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SettingsFile.h"

namespace {
// The running engine's application: a new engine starts with the built-in names, the opener off,
// no quit asked for and nothing opened.
struct AppState {
  std::string productName = "Skirmish";
  std::string identifier = "org.skirmish.game";
  std::string storePagePrefix = "market://details?id=";
  bool desktopOpener = false;
  bool quitRequested = false;
  std::vector<std::string> opened;
};

AppState& State() { return Engine::Get().Service<AppState>(); }

// The casts matter: std::tolower is undefined for negative values, which a plain char can hold for
// bytes above 0x7f.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// An absent key leaves `out` alone without a word; a wrong type or an empty string leaves it alone
// with a warning. That is what lets an override file name just one value.
void ReadString(const nlohmann::json& doc, const char* key, const std::string& file, std::string& out) {
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
    Log::Warning(file + ": \"" + key + "\" must be a non-empty string; keeping \"" + out + "\"");
    return;
  }
  out = it->get<std::string>();
}

void ReadConfigFile(const std::string& file, SettingsFileUse use) {
  auto doc = ReadSettingsFile(file, use, use == SettingsFileUse::Required ? "using the built-in names" : "its values are ignored");
  if (!doc) return;
  AppState& s = State();
  ReadString(*doc, "productName", file, s.productName);
  ReadString(*doc, "identifier", file, s.identifier);
  ReadString(*doc, "storePagePrefix", file, s.storePagePrefix);
}

// Two forks so the opener is adopted by init and never left as our zombie; the middle child is
// reaped at once. Only async-signal-safe calls after fork: the argument vector is built before.
void LaunchOpener(const std::string& address) {
  std::string program = "xdg-open";
  std::string arg = address;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t child = fork();
  if (child < 0) {
    Log::Warning("Cannot start xdg-open for " + address + ": fork failed");
    return;
  }
  if (child == 0) {
    pid_t grandchild = fork();
    if (grandchild == 0) {
      execvp(argv[0], argv);
      // _exit, not exit: the child shares copies of the parent's stdio buffers and exit handlers,
      // which must not run a second time. It is reached only if execvp fails.
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  // A signal can interrupt the wait before the child is reaped, so EINTR means try again.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}
}  // namespace

void Application::LoadConfig(const std::string& defaultsFile, const std::string& overrideFile) {
  // The order is the precedence: whatever the second file sets wins.
  ReadConfigFile(defaultsFile, SettingsFileUse::Required);
  ReadConfigFile(overrideFile, SettingsFileUse::Optional);
}

const std::string& Application::productName() { return State().productName; }
const std::string& Application::identifier() { return State().identifier; }
std::string Application::StorePageAddress() { return State().storePagePrefix + State().identifier; }

bool Application::IsOpenableAddress(std::string_view address) {
  for (char c : address) {
    auto u = static_cast<unsigned char>(c);
    // Refuses spaces, control characters and DEL. Bytes above 0x7f pass, so UTF-8 text in an
    // address is accepted.
    if (u <= 0x20 || u == 0x7f) return false;
  }
  size_t colon = address.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view scheme = address.substr(0, colon);
  if (!EqualsNoCase(scheme, "http") && !EqualsNoCase(scheme, "https") && !EqualsNoCase(scheme, kStoreScheme))
    return false;
  std::string_view rest = address.substr(colon + 1);
  return rest.size() > 2 && rest.substr(0, 2) == "//";
}

bool Application::OpenAddress(const std::string& address) {
  if (!IsOpenableAddress(address)) {
    // Quoted through JSON so a hostile address cannot forge log lines.
    Log::Warning("Refused to open " + nlohmann::json(address).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                 ": only http://, https:// and " + std::string(kStoreScheme) + ":// addresses are opened");
    return false;
  }
  AppState& s = State();
  s.opened.push_back(address);
  Log::Info("Opening " + address);
  if (s.desktopOpener) LaunchOpener(address);
  return true;
}

void Application::UseDesktopOpener(bool on) { State().desktopOpener = on; }
const std::vector<std::string>& Application::OpenedAddresses() { return State().opened; }

void Application::Quit() {
  // Repeated requests log once, though each is still passed on to the engine.
  if (!State().quitRequested) Log::Info("Quit requested");
  State().quitRequested = true;
  Engine::Get().Quit();
}
bool Application::QuitRequested() { return State().quitRequested; }
