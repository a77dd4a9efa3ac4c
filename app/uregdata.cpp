#include "app/uregdata.h"

#include <thread>

#include "platform/registry.h"

namespace quellix {

TRegData::TRegData() : TRegData(101, std::chrono::milliseconds(100)) {}

TRegData::TRegData(int Attempts, std::chrono::milliseconds Wait, std::string FileName) {
  KeyPath = "\\Software\\Brelvo\\Quellix\\";
  if (FileName.empty()) FileName = SettingsFileName();
  for (int i = 0; i < Attempts; ++i) {
    auto reg = std::make_unique<TRegistry>(FileName);
    if (reg->OpenKey(KeyPath, true)) {
      reg->CloseKey();
      FRegistry = std::move(reg);
      return;
    }
    if (i + 1 < Attempts) std::this_thread::sleep_for(Wait);
  }
}

TRegData::~TRegData() {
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
  if (!FRegistry || !FRegistry->OpenKey(KeyPath, true)) return;
  FRegistry->WriteInteger(Name, Value);
  FRegistry->CloseKey();
}

void TRegData::SetStr(const std::string& Name, const std::string& Value) {
  if (!FRegistry || !FRegistry->OpenKey(KeyPath, true)) return;
  FRegistry->WriteString(Name, Value);
  FRegistry->CloseKey();
}

}  // namespace quellix
