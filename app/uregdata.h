#pragma once
// The program's settings: named values under one key of the current user's
// registry. Every failure reads as "missing" (-1, "-1"); nothing raises.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace quellix {

class TRegData {
 public:
  // Create: opens the key, up to 101 attempts 100 ms apart.
  TRegData();
  // The same with another count of attempts and wait between them, and
  // optionally another file (empty: the user's settings file).
  TRegData(int Attempts, std::chrono::milliseconds Wait, std::string FileName = {});
  TRegData(const TRegData&) = delete;
  TRegData& operator=(const TRegData&) = delete;
  // Destroy: closes the key and releases the registry object.
  ~TRegData();

  // The stored integer; -1 when absent, of another type, or on any failure.
  std::int32_t GetInt(const std::string& Name);
  // The stored text (an expandable string unexpanded); "" when absent,
  // "-1" when of another type or on any failure.
  std::string GetStr(const std::string& Name);
  void SetInt(const std::string& Name, std::int32_t Value);
  void SetStr(const std::string& Name, const std::string& Value);

  bool HasRegistry() const { return FRegistry != nullptr; }

  // Between BeginUpdate and EndUpdate the Set operations are collected and
  // EndUpdate writes them together: one lock, one read and one replacement
  // of the file, so a crash leaves all of the new values or none. Reads
  // meanwhile answer what is stored. Pairs nest; destroying the store ends
  // an update that is still open.
  void BeginUpdate();
  void EndUpdate();

  // $XDG_CONFIG_HOME/Brelvo/Quellix.reg (or ~/.config/...).
  static std::string SettingsFileName();

  std::string KeyPath;

 private:
  bool Defer(TRegValue Value);

  std::unique_ptr<TRegistry> FRegistry;
  int FUpdating = 0;
  std::vector<TRegValue> FPending;
};

// A birth date kept as a day number (DayNumber) under NumberName, beside a
// companion value Dec31Name = 1 for 31 December of a leap year, which the
// number alone reads as the following 1 January. Readers that know only the
// number keep working; the companion is read only when it is there.
//
//   SetBornDay(settings, "LBorn", "LBornDec31", DayCount(2000, 12, 31));
//   GetBornDay(settings, "LBorn", "LBornDec31");  // DayCount(2000, 12, 31)
//
// The day count, or nothing for a number of 0 or less.
std::optional<std::int32_t> GetBornDay(TRegData& Settings, const std::string& NumberName,
                                       const std::string& Dec31Name);
void SetBornDay(TRegData& Settings, const std::string& NumberName, const std::string& Dec31Name,
                std::int32_t Day);

}  // namespace quellix
