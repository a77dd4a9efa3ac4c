/*
 * Checks that a component tree written by WriteFormText comes back the same through ReadFormText,
 * and that bad text raises EFormError without leaving new components behind. The classes used are
 * registered by the initialiser of Registered, each with its property list. Plain fields go
 * through that list, while Items and Caption go through DefineProperties. LoadedLog is shared by
 * the tests, so those that look at it clear it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/formstream.h"

namespace quellix {
namespace {

std::vector<std::string> LoadedLog;

enum class TShape { shNone, shBox, shRound };

class TThing : public TComponent {
 public:
  using TComponent::TComponent;
  bool Flag = false;
  std::int32_t Count = 3;
  double Ratio = 0.5;
  std::uint32_t Tint = 0x8000000F;
  TShape Shape = TShape::shNone;
  std::string Caption;
  std::vector<std::string> Items;

  // The last argument of each call says whether there is anything to write. Items passes true, so
  // even an empty list appears as (); Caption is left out while it is empty.
  void DefineProperties(TFiler& Filer) override {
    Filer.DefineProperty(
        "Items",
        [this](TReader& R) {
          // Reading replaces the list; without this, a component that exists already would keep
          // its old items in front of the new ones.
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
        true);
    Filer.DefineProperty(
        "Caption", [this](TReader& R) { Caption = R.ReadString(); },
        [this](TWriter& W) { W.WriteString(Caption); }, !Caption.empty());
  }
  void Loaded() override {
    TComponent::Loaded();
    LoadedLog.push_back(Name());
  }
};

class TBigThing : public TThing {
 public:
  using TThing::TThing;
  std::int32_t Extra = 0;
};

class THost : public TComponent {
 public:
  using TComponent::TComponent;
  std::int32_t Tag = 0;
  void Loaded() override {
    TComponent::Loaded();
    LoadedLog.push_back("host:" + Name());
  }
};

// Never registered: owned by a host but not streamed.
class TPlain : public TComponent {
 public:
  using TComponent::TComponent;
};

// Runs during static initialisation, so the classes are known before a test names them in a form
// text; the value itself carries nothing.
const bool Registered = [] {
  TComponentClass thing;
  thing.Name = "TThing";
  thing.Type = typeid(TThing);
  thing.Create = [](TComponent* Owner) { return new TThing(Owner); };
  // The last argument is the default, and a value equal to it is not written. It must match the
  // member's initial value: a Count of 3 is left out, and a new TThing supplies it again on
  // reading. Ratio has nullopt, hence no default, and is written even at 0.5.
  thing.Properties = {
      BoolProperty<TThing>(
          "Flag", &TThing::Flag, [](TThing& t, bool v) { t.Flag = v; }, false),
      IntegerProperty<TThing>(
          "Count", &TThing::Count, [](TThing& t, std::int32_t v) { t.Count = v; }, 3),
      FloatProperty<TThing>(
          "Ratio", &TThing::Ratio, [](TThing& t, double v) { t.Ratio = v; }, std::nullopt),
      ColorProperty<TThing>(
          "Tint", &TThing::Tint, [](TThing& t, std::uint32_t v) { t.Tint = v; }, 0x8000000Fu),
      EnumProperty<TThing, TShape>(
          "Shape", &TThing::Shape, [](TThing& t, TShape v) { t.Shape = v; }, {"shNone", "shBox", "shRound"},
          TShape::shNone),
  };
  RegisterComponentClass(thing);

  TComponentClass big;
  big.Name = "TBigThing";
  // The parent's name brings in the inherited properties: a TBigThing writes Ratio before its own
  // Extra, though only Extra is listed here.
  big.ParentName = "TThing";
  big.Type = typeid(TBigThing);
  big.Create = [](TComponent* Owner) { return new TBigThing(Owner); };
  big.Properties = {IntegerProperty<TBigThing>(
      "Extra", &TBigThing::Extra, [](TBigThing& t, std::int32_t v) { t.Extra = v; }, 0)};
  RegisterComponentClass(big);

  TComponentClass host;
  host.Name = "THost";
  // No Create is set: the tests make each THost themselves and pass it in as the root.
  host.Type = typeid(THost);
  host.Properties = {IntegerProperty<THost>(
      "Tag", &THost::Tag, [](THost& h, std::int32_t v) { h.Tag = v; }, 0)};
  RegisterComponentClass(host);
  return true;
}();

TEST(FormStream, WritesOnlyNonDefaultsAndReadsBackInOrder) {
  THost host;
  host.SetName("Form1");
  host.Tag = 7;
  auto* a = new TThing(&host);
  a->SetName("Alpha");
  a->Flag = true;
  a->Count = -2;
  a->Ratio = 0.1;
  a->Tint = 0x00FF8000;
  a->Shape = TShape::shRound;
  a->Items = {"x", "it's"};
  a->Caption = "hi";
  auto* b = new TBigThing(&host);
  b->SetName("Beta");
  b->Extra = 9;
  (new TPlain(&host))->SetName("Plain");
  (new TThing(&host))->SetName("");  // unnamed: not written

  const std::string text = WriteFormText(host);
  // Listed properties come first, the parent's before the class's own, then those of
  // DefineProperties. Beta leaves out Count, still 3, and Caption, still empty. The unregistered
  // and the unnamed component do not appear.
  EXPECT_EQ(text,
            "object Form1: THost\n"
            "  Tag = 7\n"
            "  object Alpha: TThing\n"
            "    Flag = True\n"
            "    Count = -2\n"
            "    Ratio = 0.1\n"
            "    Tint = $00FF8000\n"
            "    Shape = shRound\n"
            "    Items = (\n"
            "      'x'\n"
            "      'it''s')\n"
            "    Caption = 'hi'\n"
            "  end\n"
            "  object Beta: TBigThing\n"
            "    Ratio = 0.5\n"
            "    Extra = 9\n"
            "    Items = ()\n"
            "  end\n"
            "end\n");

  LoadedLog.clear();
  THost copy;
  ReadFormText(text, copy);
  EXPECT_EQ(copy.Name(), "Form1");
  EXPECT_EQ(copy.Tag, 7);
  ASSERT_EQ(copy.ComponentCount(), 2);
  auto* a2 = dynamic_cast<TThing*>(copy.Components(0));
  auto* b2 = dynamic_cast<TBigThing*>(copy.Components(1));
  ASSERT_TRUE(a2 && b2);
  EXPECT_EQ(a2->Name(), "Alpha");
  EXPECT_TRUE(a2->Flag);
  EXPECT_EQ(a2->Count, -2);
  EXPECT_EQ(a2->Ratio, 0.1);
  EXPECT_EQ(a2->Tint, 0x00FF8000u);
  EXPECT_EQ(a2->Shape, TShape::shRound);
  EXPECT_EQ(a2->Items, (std::vector<std::string>{"x", "it's"}));
  EXPECT_EQ(a2->Caption, "hi");
  EXPECT_EQ(b2->Extra, 9);
  EXPECT_EQ(b2->Count, 3);
  // Loaded runs once everything is read: root first, then stream order.
  EXPECT_EQ(LoadedLog, (std::vector<std::string>{"host:Form1", "Alpha", "Beta"}));
  EXPECT_FALSE(copy.IsLoading() || a2->IsLoading() || b2->IsLoading());
}

TEST(FormStream, StringsAndRealsSurviveExactly) {
  const std::vector<std::string> texts = {"", "a'b''c", "line1\r\nline2\ttab", "\x01", "Grüße", "#'#"};
  const std::vector<double> reals = {0.0,
                                     -0.0,
                                     1.0 / 3.0,
                                     1e300,
                                     -4.9e-324,
                                     12345678901234567.0,
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity()};
  // Eight rounds, one for each real; the six texts start over, so rounds 6 and 7 use the first two
  // again.
  for (std::size_t i = 0; i < std::max(texts.size(), reals.size()); ++i) {
    THost host;
    host.SetName("H");
    auto* t = new TThing(&host);
    t->SetName("T");
    t->Items = {texts[i % texts.size()]};
    // The c keeps the caption from being empty, since an empty one is not written.
    t->Caption = "c" + texts[i % texts.size()];
    t->Ratio = reals[i % reals.size()];
    std::string text = WriteFormText(host);
    // A written form keeps one property per line.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    THost copy;
    ReadFormText(text, copy);
    auto* c = dynamic_cast<TThing*>(copy.FindComponent("T"));
    ASSERT_NE(c, nullptr) << text;
    EXPECT_EQ(c->Items, t->Items) << text;
    EXPECT_EQ(c->Caption, t->Caption) << text;
    // -0.0 equals 0.0, so the comparison below would not notice a lost sign.
    EXPECT_EQ(std::signbit(c->Ratio), std::signbit(t->Ratio)) << text;
    EXPECT_EQ(c->Ratio, t->Ratio) << text;
  }
  THost host;
  // NaN differs from itself and cannot go through the equality check above. The text also shows
  // that a form needs no line breaks.
  ReadFormText("object H: THost object T: TThing Ratio = NaN end end", host);
  EXPECT_TRUE(std::isnan(dynamic_cast<TThing*>(host.FindComponent("t"))->Ratio));
}

TEST(FormStream, ReadsIntoComponentsTheRootAlreadyOwns) {
  THost host;
  // Alpha exists before reading, so the text fills this very object instead of making another.
  // Names, classes and keywords match in any letter case; $10 is hexadecimal for 16, and a whole
  // number is accepted for a real.
  auto* mine = new TThing(&host);
  mine->SetName("Alpha");
  ReadFormText(
      "OBJECT Form1: thost\n"
      "  object alpha: TTHING\n"
      "    count = $10\n"
      "    flag = true\n"
      "    Ratio = 2\n"
      "  END\n"
      "end",
      host);
  ASSERT_EQ(host.ComponentCount(), 1);
  EXPECT_EQ(mine->Count, 16);
  EXPECT_TRUE(mine->Flag);
  EXPECT_EQ(mine->Ratio, 2.0);
}

TEST(FormStream, DamagedInputRaisesAndLeavesNoHalfReadComponents) {
  struct TCase {
    std::string Text;
    const char* Message;  // part of the error message
  };
  // Values can fail at two stages: 99999999999999999999 does not fit 64 bits and is refused as a
  // number, while 2147483648 is one more than a 32-bit Count can hold, so that error names the
  // property. Every host already owns a TThing called Keep, which a TBigThing of the same name
  // clashes with. The last text is given its length, 20, because the zero inside would otherwise
  // end it.
  const TCase cases[] = {
      {"", "Line 1: 'object' expected"},
      {"object H: THost\n", "Line 2: 'end' expected"},
      {"object H: THost end end", "End of form expected"},
      {"object H THost end", "':' expected"},
      {"object H: TOther end", "Class TOther does not match THost"},
      {"object H: THost\n object A: TThing end\n object B: TNoSuch end end",
       "Line 3: Class TNoSuch not found"},
      {"object H: THost\n object A: TThing\n  Bogus = 1\n end end", "Line 3: Property Bogus does not exist"},
      {"object H: THost\n object A: TThing\n  Flag = 5\n end end", "Line 3: Flag: Invalid property value"},
      {"object H: THost\n object A: TThing\n  Count = 2147483648 end end", "Count: Invalid property value"},
      {"object H: THost object A: TThing Count = 99999999999999999999 end end", "Number out of range"},
      {"object H: THost object A: TThing Ratio = 1e999 end end", "Number out of range"},
      {"object H: THost object A: TThing Ratio = 1.2.3 end end", "Invalid number"},
      {"object H: THost object A: TThing Count = $ end end", "Invalid number"},
      {"object H: THost object A: TThing Shape = shStar end end", "Shape: Invalid property value"},
      {"object H: THost object A: TThing Tint = $100000000 end end", "Tint: Invalid property value"},
      {"object H: THost\n object A: TThing\n  Caption = 'open\n end end", "Line 3: Unterminated string"},
      {"object H: THost object A: TThing Caption = #300 end end", "Invalid character code"},
      {"object H: THost object A: TThing Caption = 5 end end", "Caption: Invalid property value"},
      {"object H: THost object A: TThing Items = 'x' end end", "Items: List expected"},
      {"object H: THost object A: TThing Items = ('x' 1) end end", "Items: Invalid property value"},
      {"object H: THost object A: TThing Items = ('x' ('y')) end end", "Property value expected"},
      {"object H: THost object A: TThing Items = ('x' end end", "Property value expected"},
      {"object H: THost object A: TThing Count = end", "Property value expected"},
      {"object H: THost\n object A: TThing end\n object a: TThing end end",
       "Line 3: Duplicate component name a"},
      {"object H: THost object Keep: TBigThing end end", "A component named Keep already exists"},
      {"object H: THost @ end", "Invalid character"},
      {std::string("object H: THost\0 end", 20), "Invalid character"},
  };
  for (const TCase& c : cases) {
    THost host;
    auto* keep = new TThing(&host);
    keep->SetName("Keep");
    LoadedLog.clear();
    try {
      ReadFormText(c.Text, host);
      ADD_FAILURE() << "no error for: " << c.Text;
    } catch (const EFormError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.Text << "\n got: " << e.what();
    }
    // Objects that stand before the error must be gone too: in the TNoSuch case, A is complete in
    // the text before B fails. Only Keep is left, and Loaded has run for no component.
    ASSERT_EQ(host.ComponentCount(), 1) << c.Text;
    EXPECT_EQ(host.Components(0), keep);
    EXPECT_FALSE(host.IsLoading() || keep->IsLoading()) << c.Text;
    EXPECT_TRUE(LoadedLog.empty()) << c.Text;
  }

  std::string deep = "object H: THost\n";
  for (int i = 0; i < 40; ++i) deep += "object A" + std::to_string(i) + ": TThing\n";
  THost host;
  EXPECT_THROW(ReadFormText(deep, host), EFormError);
}

TEST(FormStream, WriterRefusesWhatCannotBeReadBack) {
  THost host;
  // The space would split the name in two on reading.
  host.SetName("bad name");
  EXPECT_THROW(WriteFormText(host), EFormError);
  // As a child, a component of this class is left out of the text without an error; as the root it
  // raises.
  TPlain plain;
  EXPECT_THROW(WriteFormText(plain), EFormError);
}

}  // namespace
}  // namespace quellix
