// The application as the device sees it: product name and identifier from the configuration,
// opening web and store addresses, and the quit request. Never hands an address to a shell.
// Each engine has its own: the configuration read, the addresses opened and the quit request
// are the running engine's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Application {
 public:
  /// The store's own address scheme, as on the phone's app store: "market://details?id=...".
  static constexpr std::string_view kStoreScheme = "market";

  /// Reads "productName", "identifier" and "storePagePrefix" from `defaultsFile` (the shipped
  /// assets/config/app.json), then lets `overrideFile` (the player's DataFolder::File("config.json"))
  /// replace any of them. A missing override is normal; a malformed file or a value of the wrong
  /// type is logged and the value it would have set stays as it was.
  static void LoadConfig(const std::string& defaultsFile, const std::string& overrideFile);

  static const std::string& productName();
  static const std::string& identifier();
  /// The app's own store page: storePagePrefix + identifier ("market://details?id=" by default).
  static std::string StorePageAddress();

  /// True for "http://host...", "https://host..." and "market://...": scheme compared without
  /// case, something after the "//", no spaces or control characters anywhere.
  static bool IsOpenableAddress(std::string_view address);

  /// Hands `address` to the desktop's opener when that is switched on, and records it either way.
  /// Refuses (log line, nothing recorded, false) an address that IsOpenableAddress rejects.
  static bool OpenAddress(const std::string& address);
  /// On: addresses go to `xdg-open` as one argument of a forked process (windowed runs).
  /// Off (the default, headless and tests): they are only recorded.
  static void UseDesktopOpener(bool on);
  /// Every address accepted by OpenAddress, oldest first.
  static const std::vector<std::string>& OpenedAddresses();

  /// Asks the main loop to end after the current frame (through the running engine, so behaviours
  /// hear of it); never cleared while that engine runs.
  static void Quit();
  static bool QuitRequested();
};
