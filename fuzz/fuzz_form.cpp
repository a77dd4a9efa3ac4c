// Feeds arbitrary text to the form reader: it must either raise EFormError
// or load components whose written form reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/formstream.h"

using namespace quellix;

namespace {

enum class TKind { kOne, kTwo, kThree };

// The harness constructs the root itself, so its registration below sets no Create, unlike
// TThing's.
class TRoot : public TComponent {
 public:
  using TComponent::TComponent;
  std::int32_t Tag = 0;
};

// Has one member for each kind of property helper used below, and a string list that goes through
// DefineProperties instead.
class TThing : public TComponent {
 public:
  using TComponent::TComponent;
  bool Flag = false;
  std::int32_t Count = 0;
  double Ratio = 0;
  std::uint32_t Tint = 0;
  TKind Kind = TKind::kOne;
  std::vector<std::string> Items;
  void DefineProperties(TFiler& Filer) override {
    Filer.DefineProperty(
        "Items",
        [this](TReader& R) {
          // Replaces the old items, so reading the list again into the same object does not append
          // to it.
          Items.clear();
          R.ReadListBegin();
          while (!R.EndOfList()) Items.push_back(R.ReadString());
          R.ReadListEnd();
        },
        [this](TWriter& W) {
          W.WriteListBegin();
          for (auto& s : Items) W.WriteString(s);
          W.WriteListEnd();
        },
        !Items.empty());
  }
};

// The lambda registers both classes during static initialisation; the bool exists only to give it
// something to initialise.
const bool Registered = [] {
  TComponentClass root;
  root.Name = "TRoot";
  root.Type = typeid(TRoot);
  root.Properties = {IntegerProperty<TRoot>(
      "Tag", &TRoot::Tag, [](TRoot& r, std::int32_t v) { r.Tag = v; }, 0)};
  RegisterComponentClass(root);
  TComponentClass thing;
  thing.Name = "TThing";
  thing.Type = typeid(TThing);
  thing.Create = [](TComponent* Owner) { return new TThing(Owner); };
  // The defaults match the members' initial values. If they differed, a property left out as being
  // at its default would read back as something else. Ratio gives no default.
  thing.Properties = {
      BoolProperty<TThing>(
          "Flag", &TThing::Flag, [](TThing& t, bool v) { t.Flag = v; }, false),
      IntegerProperty<TThing>(
          "Count", &TThing::Count, [](TThing& t, std::int32_t v) { t.Count = v; }, 0),
      FloatProperty<TThing>(
          "Ratio", &TThing::Ratio, [](TThing& t, double v) { t.Ratio = v; }, std::nullopt),
      ColorProperty<TThing>(
          "Tint", &TThing::Tint, [](TThing& t, std::uint32_t v) { t.Tint = v; }, 0u),
      EnumProperty<TThing, TKind>(
          "Kind", &TThing::Kind, [](TThing& t, TKind v) { t.Kind = v; }, {"kOne", "kTwo", "kThree"},
          TKind::kOne),
  };
  RegisterComponentClass(thing);
  return true;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  (void)Registered;  // a use of the table: its class is registered before the first object
  // Caps an input at 65536 bytes, which bounds the work of a single run.
  if (Size > (1u << 16)) return 0;
  const std::string text(reinterpret_cast<const char*>(Data), Size);
  TRoot root;
  try {
    // Only EFormError counts as a proper refusal; any other exception escapes and fails the run.
    ReadFormText(text, root);
  } catch (const EFormError&) {
    if (root.ComponentCount() != 0 || root.IsLoading()) std::abort();  // a failed read leaves nothing behind
    return 0;
  }
  const std::string written = WriteFormText(root);
  TRoot again;
  // Outside the try on purpose: an EFormError here means the writer produced text the reader
  // refuses, and it must end the run.
  ReadFormText(written, again);
  // Compares the two written texts, not the input, which may spell the same form differently.
  if (WriteFormText(again) != written) std::abort();
  return 0;
}
