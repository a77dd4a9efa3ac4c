#pragma once
// The program's settings: named values under one key of the current user's
// registry. A failed read reads as "missing" (-1, "-1"); a failed write
// answers false and leaves its reason in WriteError; nothing raises.
//
// The file is read once and kept; a read takes it again only when another
// process replaced it, and within an update only at the first read.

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
  // False when the value could not be written. Within an update the write
  // is EndUpdate's, which answers for every value set meanwhile.
  bool SetInt(const std::string& Name, std::int32_t Value);
  bool SetStr(const std::string& Name, const std::string& Value);

  bool HasRegistry() const { return FRegistry != nullptr; }

  // Between BeginUpdate and EndUpdate the Set operations are collected and
  // EndUpdate writes them together: one lock, one read and one replacement
  // of the file, so a crash leaves all of the new values or none. Reads
  // meanwhile answer what is stored. Pairs nest; destroying the store ends
  // an update that is still open. EndUpdate answers false when the write
  // failed; the values then stay pending for RetryWrite (or DiscardPending),
  // as those of a failed SetInt or SetStr do.
  void BeginUpdate();
  [[nodiscard]] bool EndUpdate();
  // Between BeginReads and EndReads (pairs nest) the file is looked at once,
  // at the first read: many reads cost one check of it.
  void BeginReads() {
    if (FReading++ == 0 && FUpdating == 0) FReadInUpdate = false;
  }
  void EndReads() {
    if (FReading > 0) --FReading;
  }

  // Writes the values a failed write left pending.
  [[nodiscard]] bool RetryWrite();
  void DiscardPending();
  bool HasPending() const { return !FPending.empty(); }

  // Why the last write failed ("" after a success), and the file it was for.
  const std::string& WriteError() const { return FWriteError; }
  const std::string& FileName() const { return FFileName; }

  // $XDG_CONFIG_HOME/Brelvo/Quellix.reg (or ~/.config/...).
  static std::string SettingsFileName();

  std::string KeyPath;

 private:
  bool Defer(TRegValue Value);
  // Opens the key for a read: once per update, else at every read.
  bool OpenForRead();
  bool Write(const TRegValue& Value);
  bool Unreachable();

  std::unique_ptr<TRegistry> FRegistry;
  std::string FFileName, FWriteError, FOpenError;
  int FUpdating = 0, FReading = 0;
  bool FReadInUpdate = false;  // the file was looked at in this update or reading
  void Keep(TRegValue Value);
  std::vector<TRegValue> FPending;
  TNameIndex FPendingIndex;  // name -> place in FPending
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
