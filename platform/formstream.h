#pragma once
// Form streaming: a component with its published properties, the extra
// properties it defines itself (TComponent::DefineProperties) and the
// components it owns, written as a text form and read back.
//
//   object Form1: THost
//     Tag = 7
//     object Panel1: TStdPanel
//       ScaleAllowed = True
//       X0 = 0.0
//       Color = $00FFFFFF
//       Drawers = (
//         'Line1'
//         'Line2')
//     end
//     object Line1: TLine
//     end
//   end
//
// Values: integers (decimal or $hex), reals (with a point or an exponent),
// strings ('it''s', control characters as #13), identifiers (True, False,
// enumeration names) and lists of those in parentheses. Keywords and names are
// matched without regard to case.
//
// Reading creates the components named in nested blocks through the class
// registry, all owned by the root (a block whose name the root already owns
// with the same class is read into that component). Once every block has been
// read, Loaded runs on the root and then on each component read, in stream
// order, so a component may resolve names of components that follow it.
// Damaged text raises EFormError naming the line; the components the failed
// read created are destroyed again, properties already set stay set.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/exception.h"

namespace quellix {

// A form could not be read (damaged or unknown content) or written.
class EFormError : public Exception {
 public:
  using Exception::Exception;
};

// One value of a text form.
struct TFormValue {
  enum TKind { vkInteger, vkFloat, vkString, vkIdent, vkList };
  TKind Kind = vkIdent;
  std::int64_t Integer = 0;
  double Float = 0;
  std::string Text;               // vkString, vkIdent
  std::vector<TFormValue> Items;  // vkList: scalar values only
  bool Hex = false;               // vkInteger 0 … 0xFFFFFFFF written as $XXXXXXXX
  int Line = 0;

  static TFormValue MakeInteger(std::int64_t V);
  static TFormValue MakeFloat(double V);
  static TFormValue MakeString(std::string V);
  static TFormValue MakeIdent(std::string V);
};

struct TFormProperty {
  std::string Name;
  TFormValue Value;
  int Line = 0;
};

// One object block of a text form.
struct TFormObject {
  std::string Name;
  std::string ClassName;
  int Line = 0;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
};

// The syntax layer: text to blocks and back. ParseForm raises EFormError.
TFormObject ParseForm(std::string_view Text);
std::string FormatForm(const TFormObject& Form);

class TReader;
class TWriter;

// What DefineProperties sees: a property is defined by its name, a procedure
// that reads its value, one that writes it, and whether there is anything to
// write.
class TFiler {
 public:
  using TReaderProc = std::function<void(TReader&)>;
  using TWriterProc = std::function<void(TWriter&)>;
  virtual ~TFiler() = default;
  virtual void DefineProperty(std::string_view Name, const TReaderProc& ReadData,
                              const TWriterProc& WriteData, bool HasData) = 0;
};

// Collects the values one WriteData procedure writes.
class TWriter : public TFiler {
 public:
  explicit TWriter(TFormObject& Target) : FTarget(Target) {}
  void DefineProperty(std::string_view Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;

  void WriteListBegin();
  void WriteListEnd();
  void WriteString(std::string_view Value);
  void WriteInteger(std::int64_t Value);
  void WriteFloat(double Value);
  void WriteBoolean(bool Value);
  void WriteIdent(std::string_view Value);

 private:
  void Add(TFormValue Value);
  TFormObject& FTarget;
  std::vector<TFormValue> FValues;
  std::optional<TFormValue> FList;
};

// Hands one streamed value to the ReadData procedure of the property that
// DefineProperties defines under its name.
class TReader : public TFiler {
 public:
  TReader(TComponent& Root, const TFormProperty& Property);
  void DefineProperty(std::string_view Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;

  void ReadListBegin();
  bool EndOfList() const;
  void ReadListEnd();
  std::string ReadString();
  std::int64_t ReadInteger();
  double ReadFloat();
  bool ReadBoolean();
  std::string ReadIdent();

  TComponent& Root() const { return FRoot; }
  // True once a definition of that name has read the value completely.
  bool Handled() const { return FHandled; }

 private:
  const TFormValue& Next(TFormValue::TKind Kind);
  [[noreturn]] void Fail(const std::string& What) const;
  TComponent& FRoot;
  const TFormProperty& FProperty;
  bool FValueTaken = false;  // the property's value (or its list) was taken
  bool FInList = false;
  std::size_t FItem = 0;  // next item of the list
  bool FHandled = false;
};

// A published property of a registered class.
struct TPropertyInfo {
  std::string Name;
  std::function<TFormValue(TComponent&)> Get;
  // Raises EFormError (without line) for a value of the wrong kind or range.
  std::function<void(TComponent&, const TFormValue&)> Set;
  // Empty: no default declared, always written.
  std::function<bool(TComponent&)> IsDefault;
};

// A class the form streaming knows: its name, its parent class (whose
// properties it inherits), how to create one for an owner, its own properties.
struct TComponentClass {
  std::string Name;
  std::string ParentName;
  std::type_index Type = typeid(void);
  std::function<TComponent*(TComponent* Owner)> Create;
  std::vector<TPropertyInfo> Properties;
};

// Registering a name again replaces the earlier entry.
void RegisterComponentClass(TComponentClass Class);
const TComponentClass* FindComponentClass(std::string_view Name);
// The entry of the component's exact dynamic type, or none.
const TComponentClass* ComponentClassOf(const TComponent& Component);

// Writes Root, its properties, and every registered, named component it owns
// as a nested block. Raises EFormError when Root's class is not registered.
std::string WriteFormText(TComponent& Root);
// Reads a form written for Root's class into Root (see the top of this file).
void ReadFormText(std::string_view Text, TComponent& Root);

// Conversions used by the property makers below; raise EFormError.
namespace formvalue {
bool ToBoolean(const TFormValue& V);
std::int32_t ToInt32(const TFormValue& V);
double ToFloat(const TFormValue& V);
std::uint32_t ToColor(const TFormValue& V);
std::size_t ToEnum(const TFormValue& V, const std::vector<std::string>& Names);
TFormValue FromBoolean(bool V);
TFormValue FromColor(std::uint32_t V);
}  // namespace formvalue

// Property makers: Get is called as Get(C&), Set as Set(C&, value); member
// function pointers serve as well as lambdas.
namespace detail {
// A property whose value is a T: written as ToForm(value), read back through
// FromForm; it is left out of a form while it equals Default.
template <class C, class T, class G, class S, class ToForm, class FromForm>
TPropertyInfo MakeProperty(std::string Name, G Get, S Set, ToForm To, FromForm From,
                           std::optional<T> Default) {
  TPropertyInfo P;
  P.Name = std::move(Name);
  const auto value = [Get](TComponent& c) { return static_cast<T>(std::invoke(Get, dynamic_cast<C&>(c))); };
  P.Get = [value, To](TComponent& c) { return To(value(c)); };
  P.Set = [Set, From](TComponent& c, const TFormValue& v) { std::invoke(Set, dynamic_cast<C&>(c), From(v)); };
  if (Default) P.IsDefault = [value, d = *Default](TComponent& c) { return value(c) == d; };
  return P;
}
}  // namespace detail

template <class C, class G, class S>
TPropertyInfo BoolProperty(std::string Name, G Get, S Set, std::optional<bool> Default) {
  return detail::MakeProperty<C>(
      std::move(Name), Get, Set, [](bool v) { return formvalue::FromBoolean(v); },
      [](const TFormValue& v) { return formvalue::ToBoolean(v); }, Default);
}

template <class C, class G, class S>
TPropertyInfo IntegerProperty(std::string Name, G Get, S Set, std::optional<std::int32_t> Default) {
  return detail::MakeProperty<C>(
      std::move(Name), Get, Set, [](std::int32_t v) { return TFormValue::MakeInteger(v); },
      [](const TFormValue& v) { return formvalue::ToInt32(v); }, Default);
}

template <class C, class G, class S>
TPropertyInfo FloatProperty(std::string Name, G Get, S Set, std::optional<double> Default) {
  return detail::MakeProperty<C>(
      std::move(Name), Get, Set, [](double v) { return TFormValue::MakeFloat(v); },
      [](const TFormValue& v) { return formvalue::ToFloat(v); }, Default);
}

template <class C, class G, class S>
TPropertyInfo ColorProperty(std::string Name, G Get, S Set, std::optional<std::uint32_t> Default) {
  return detail::MakeProperty<C>(
      std::move(Name), Get, Set, [](std::uint32_t v) { return formvalue::FromColor(v); },
      [](const TFormValue& v) { return formvalue::ToColor(v); }, Default);
}

// E is an enumeration whose values are 0 … Names.size() − 1, named by Names.
template <class C, class E, class G, class S>
TPropertyInfo EnumProperty(std::string Name, G Get, S Set, std::vector<std::string> Names,
                           std::optional<E> Default) {
  return detail::MakeProperty<C>(
      std::move(Name), Get, Set,
      [Names](E v) {
        const auto i = static_cast<std::size_t>(v);
        return TFormValue::MakeIdent(i < Names.size() ? Names[i] : Names.front());
      },
      [Names](const TFormValue& v) { return static_cast<E>(formvalue::ToEnum(v, Names)); }, Default);
}

}  // namespace quellix
