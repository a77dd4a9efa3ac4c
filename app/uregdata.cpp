/*
 * Keeps named integers and texts under one registry key, together with a list of values still to
 * be written. A write goes straight to the registry, or into that list while an update is open; a
 * direct write that fails joins the list too. RetryWrite empties the list in one WriteValues call,
 * and the outermost EndUpdate ends in it. Reads share one opened key within a batch. GetBornDay
 * and SetBornDay build on these calls to store a date in two values.
 */
#include "app/uregdata.h"

#include "app/udate.h"

#include <thread>

#include "platform/byteorder.h"
#include "platform/registry.h"
#include "platform/textutil.h"

namespace quellix {

TRegData::TRegData() : TRegData(101, std::chrono::milliseconds(100)) {}

TRegData::TRegData(int Attempts, std::chrono::milliseconds Wait, std::string FileName) {
  KeyPath = "\\Software\\Brelvo\\Quellix\\";
  if (FileName.empty()) FileName = SettingsFileName();
  FFileName = FileName;
  // The default of 101 attempts sleeps 100 times for 100 ms, so a store that stays busy costs
  // about 10 seconds. When no attempt succeeds, FRegistry stays null, which the other methods
  // check.
  for (int i = 0; i < Attempts; ++i) {
    auto reg = std::make_unique<TRegistry>(FileName);
    // Each attempt only tries the lock; the waits between them are the wait.
    reg->SetLockWait(std::chrono::milliseconds(0));
    const bool opened = reg->OpenKey(KeyPath, true);
    reg->SetLockWait(std::chrono::milliseconds(2000));
    if (opened) {
      reg->CloseKey();
      FRegistry = std::move(reg);
      return;
    }
    FOpenError = reg->LastError();
    // Only a store that another process holds is worth waiting for; one
    // that cannot be made (permissions, a read-only disk) fails at once.
    if (!reg->Busy()) return;
    if (i + 1 < Attempts) std::this_thread::sleep_for(Wait);
  }
}

void TRegData::BeginUpdate() {
  if (FUpdating++ == 0 && FReading == 0) FReadInUpdate = false;
}

bool TRegData::EndUpdate() {
  // An inner end only lowers the count and answers true, as does an end without a begin; the count
  // never drops below zero.
  if (FUpdating == 0 || --FUpdating > 0) return true;
  return RetryWrite();
}

bool TRegData::RetryWrite() {
  if (FPending.empty()) return true;
  FWriteError.clear();
  if (!FRegistry || !FRegistry->OpenKey(KeyPath, true)) {
    if (FRegistry) FWriteError = FRegistry->LastError();
    return Unreachable();
  }
  const bool ok = FRegistry->WriteValues(FPending);
  FRegistry->CloseKey();
  if (!ok) {
    FWriteError = FRegistry->LastError();
    return false;
  }
  // Reached only after success, so a failed write keeps its values for another try.
  DiscardPending();
  return true;
}

void TRegData::DiscardPending() {
  FPending.clear();
  FPendingIndex.Clear();
}

// Adds a value to the pending ones; a later value of the same name wins.
void TRegData::Keep(TRegValue Value) {
  const auto name = [](const TRegValue& V) -> std::string_view { return V.Name; };
  if (const std::size_t at = FPendingIndex.Find(FPending, name, Value.Name); at != TNameIndex::npos) {
    FPending[at] = std::move(Value);
    return;
  }
  FPending.push_back(std::move(Value));
  // The index is told the place after push_back, when the value really stands there.
  FPendingIndex.Set(FPending, name, FPending.size() - 1);
}

// Collects a write while an update runs; answers whether it did.
bool TRegData::Defer(TRegValue Value) {
  if (FUpdating == 0) return false;
  Keep(std::move(Value));
  return true;
}

bool TRegData::Unreachable() {
  if (FWriteError.empty()) FWriteError = FOpenError.empty() ? "the settings cannot be opened" : FOpenError;
  return false;
}

TRegData::~TRegData() {
  if (FUpdating > 0) {
    // However deep the nesting was, one EndUpdate now reaches the write.
    FUpdating = 1;
    (void)EndUpdate();  // a failure here has no one left to tell
  }
  if (FRegistry) FRegistry->CloseKey();
}

std::string TRegData::SettingsFileName() { return ConfigHome() + "/Brelvo/Quellix.reg"; }

bool TRegData::OpenForRead() {
  if (!FRegistry) return false;
  const bool batch = FUpdating > 0 || FReading > 0;
  // A write closes the key, so KeyOpen is asked as well as the flag before the earlier look is
  // relied on.
  if (batch && FReadInUpdate && FRegistry->KeyOpen()) return true;
  if (!FRegistry->OpenKey(KeyPath, true)) return false;
  FReadInUpdate = batch;
  return true;
}

std::int32_t TRegData::GetInt(const std::string& Name) {
  if (!OpenForRead()) return -1;
  return FRegistry->ReadInteger(Name).value_or(-1);
}

std::string TRegData::GetStr(const std::string& Name) {
  if (!OpenForRead()) return "-1";
  // Separates an absent value, which gives "", from one that is present but not readable as text,
  // which gives "-1".
  if (!FRegistry->ReadValue(Name)) return "";
  return FRegistry->ReadString(Name).value_or("-1");
}

bool TRegData::Write(const TRegValue& Value) {
  FWriteError.clear();
  if (Defer(Value)) return FRegistry || Unreachable();
  // Makes the next read of a running batch open the key again, so it does not rest on a look taken
  // before this write.
  FReadInUpdate = false;
  if (!FRegistry || !FRegistry->OpenKey(KeyPath, true) || !FRegistry->WriteValue(Value)) {
    Keep(Value);  // for RetryWrite
    if (!FRegistry) return Unreachable();
    FWriteError = FRegistry->LastError();
    FRegistry->CloseKey();
    return false;
  }
  FRegistry->CloseKey();
  return true;
}

bool TRegData::SetInt(const std::string& Name, std::int32_t Value) {
  TRegValue v{Name, REG_DWORD, std::vector<std::uint8_t>(4)};
  PutLE32(v.Data.data(), static_cast<std::uint32_t>(Value));
  return Write(v);
}

bool TRegData::SetStr(const std::string& Name, const std::string& Value) {
  return Write(TRegValue{Name, REG_SZ, {Value.begin(), Value.end()}});
}

std::optional<std::int32_t> GetBornDay(TRegData& Settings, const std::string& NumberName,
                                       const std::string& Dec31Name) {
  const std::int32_t number = Settings.GetInt(NumberName);
  // Covers the -1 that GetInt gives for a missing value as well.
  if (number <= 0) return std::nullopt;
  std::int32_t y = 0, m = 0, d = 0;
  DayNumberToDate(number, y, m, d);
  // The numbers of 31.12.2000 and 01.01.2001 are equal, and DayNumberToDate gives the January
  // date. Only then, with the companion at 1, is the answer 31.12.2000. The companion comes last
  // in the condition, so it is not read for other dates.
  if (m == 1 && d == 1 && IsLeap(y - 1) && DayNumber(y - 1, 12, 31) == number &&
      Settings.GetInt(Dec31Name) == 1)
    return DayCount(y - 1, 12, 31);
  return DayCount(y, m, d);
}

void SetBornDay(TRegData& Settings, const std::string& NumberName, const std::string& Dec31Name,
                std::int32_t Day) {
  std::int32_t y = 0, m = 0, d = 0;
  DayCountToDate(Day, y, m, d);
  Settings.SetInt(NumberName, DayNumber(y, m, d));
  // Writes 0 for other dates too: going from 31.12.2000 to 01.01.2001 leaves the number as it was,
  // and a 1 left behind would bring back the old date.
  Settings.SetInt(Dec31Name, m == 12 && d == 31 && IsLeap(y) ? 1 : 0);
}

}  // namespace quellix
