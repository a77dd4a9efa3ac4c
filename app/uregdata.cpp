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
    // Only a store that another process holds is worth waiting for; one
    // that cannot be made (permissions, a read-only disk) fails at once.
    if (!reg->Busy()) return;
    if (i + 1 < Attempts) std::this_thread::sleep_for(Wait);
  }
}

void TRegData::BeginUpdate() { ++FUpdating; }

void TRegData::EndUpdate() {
  if (FUpdating == 0 || --FUpdating > 0) return;
  std::vector<TRegValue> pending = std::move(FPending);
  FPending.clear();
  if (pending.empty() || !FRegistry || !FRegistry->OpenKey(KeyPath, true)) return;
  FRegistry->WriteValues(pending);
  FRegistry->CloseKey();
}

// Collects a write while an update runs; answers whether it did.
bool TRegData::Defer(TRegValue Value) {
  if (FUpdating == 0) return false;
  for (TRegValue& v : FPending)
    if (SameText(v.Name, Value.Name)) {
      v = std::move(Value);
      return true;
    }
  FPending.push_back(std::move(Value));
  return true;
}

TRegData::~TRegData() {
  if (FUpdating > 0) {
    FUpdating = 1;
    EndUpdate();
  }
  if (FRegistry) FRegistry->CloseKey();
}

std::string TRegData::SettingsFileName() { return ConfigHome() + "/Brelvo/Quellix.reg"; }

std::int32_t TRegData::GetInt(const std::string& Name) {
  if (!FRegistry || !FRegistry->OpenKey(KeyPath, true)) return -1;
  const std::optional<std::int32_t> v = FRegistry->ReadInteger(Name);
  FRegistry->CloseKey();
  return v.value_or(-1);
}

std::string TRegData::GetStr(const std::string& Name) {
  if (!FRegistry || !FRegistry->OpenKey(KeyPath, true)) return "-1";
  std::string result;
  if (FRegistry->ReadValue(Name)) result = FRegistry->ReadString(Name).value_or("-1");
  FRegistry->CloseKey();
  return result;
}

void TRegData::SetInt(const std::string& Name, std::int32_t Value) {
  TRegValue v{Name, REG_DWORD, std::vector<std::uint8_t>(4)};
  PutLE32(v.Data.data(), static_cast<std::uint32_t>(Value));
  if (Defer(std::move(v))) return;
  if (!FRegistry || !FRegistry->OpenKey(KeyPath, true)) return;
  FRegistry->WriteInteger(Name, Value);
  FRegistry->CloseKey();
}

void TRegData::SetStr(const std::string& Name, const std::string& Value) {
  if (Defer(TRegValue{Name, REG_SZ, {Value.begin(), Value.end()}})) return;
  if (!FRegistry || !FRegistry->OpenKey(KeyPath, true)) return;
  FRegistry->WriteString(Name, Value);
  FRegistry->CloseKey();
}

std::optional<std::int32_t> GetBornDay(TRegData& Settings, const std::string& NumberName,
                                       const std::string& Dec31Name) {
  const std::int32_t number = Settings.GetInt(NumberName);
  if (number <= 0) return std::nullopt;
  std::int32_t y = 0, m = 0, d = 0;
  DayNumberToDate(number, y, m, d);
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
  Settings.SetInt(Dec31Name, m == 12 && d == 31 && IsLeap(y) ? 1 : 0);
}

}  // namespace quellix
