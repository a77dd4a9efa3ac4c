/*
 * Streams a small component tree to form text and back. The first test sets some properties of a
 * line and an axes drawer, checks which of them appear in the text, reads the text into a second
 * host and compares both the objects and the text written again. The second feeds malformed font
 * styles to the reader and expects an exception. Both depend on the host class being registered
 * before any test runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/formstream.h"
#include "plot/uaxedraw.h"
#include "plot/uline.h"

using namespace quellix;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {
class TDrawerHost : public TComponent {
 public:
  using TComponent::TComponent;
};

// The initialiser runs the registration during static initialisation, so the class name is known
// before the first test body starts.
const bool HostRegistered = [] {
  TComponentClass c;
  c.Name = "TDrawerHost";
  c.Type = typeid(TDrawerHost);
  c.Create = [](TComponent* Owner) -> TComponent* { return new TDrawerHost(Owner); };
  RegisterComponentClass(std::move(c));
  return true;
}();
}  // namespace

TEST(DrawerForms, PublishedPropertiesRoundTripAndDefaultsAreLeftOut) {
  ASSERT_TRUE(HostRegistered);
  TDrawerHost host;
  host.SetName("Host");
  auto* line = new TLine(&host);
  line->SetName("Line1");
  line->SetLineColor(clRed);
  line->SetMarkerStyle(6);
  line->SetVisible(false);
  auto* axes = new TPanelAxes(&host);
  axes->SetName("Axes1");
  axes->SetShowGrid(false);
  TFont font;
  font.SetName("Liberation Sans");
  font.SetSize(10);
  font.SetStyle(fsBold | fsUnderline);
  font.SetColor(clBlue);
  axes->SetFont(font);

  const std::string text = WriteFormText(host);
  EXPECT_THAT(text, HasSubstr("object Line1: TLine"));
  EXPECT_THAT(text, HasSubstr("MarkerStyle = 6"));
  EXPECT_THAT(text, HasSubstr("LineWidth = 0"));     // declared default 1, constructed 0
  EXPECT_THAT(text, HasSubstr("BWColors = False"));  // no default declared: always written
  // MarkerSize and AxisColor were never touched and still equal their declared defaults, which is
  // the condition for leaving a property out.
  EXPECT_THAT(text, Not(HasSubstr("MarkerSize")));
  EXPECT_THAT(text, Not(HasSubstr("AxisColor")));
  EXPECT_THAT(text, HasSubstr("BorderWidth = 0"));
  // The font is written part by part; an empty style set is left out.
  EXPECT_THAT(text, HasSubstr("    Color = $00000000\n"
                              "    Font.Color = $80000008\n"
                              "    Font.Size = 8\n"
                              "    Font.Name = 'MS Sans Serif'\n"
                              "    ReceivesEvents = False\n"));
  // The colour is written with blue in the high byte, so clBlue reads $00FF0000.
  EXPECT_THAT(text, HasSubstr("    Font.Color = $00FF0000\n"
                              "    Font.Size = 10\n"
                              "    Font.Name = 'Liberation Sans'\n"
                              "    Font.Style = (\n"
                              "      fsBold\n"
                              "      fsUnderline)\n"));

  TDrawerHost copy;
  ReadFormText(text, copy);
  auto* line2 = dynamic_cast<TLine*>(copy.FindComponent("Line1"));
  auto* axes2 = dynamic_cast<TPanelAxes*>(copy.FindComponent("Axes1"));
  ASSERT_NE(line2, nullptr);
  ASSERT_NE(axes2, nullptr);
  EXPECT_EQ(line2->LineColor(), clRed);
  EXPECT_EQ(line2->MarkerStyle(), 6);
  EXPECT_FALSE(line2->Visible());
  EXPECT_FALSE(axes2->ShowGrid());
  EXPECT_TRUE(axes2->TopLayer());
  EXPECT_EQ(axes2->Font(), font);
  EXPECT_EQ(line2->Font(), TFont());
  // Writing the copy again also covers the properties not compared one by one above, and the
  // host's name, which the copy can only have taken from the text.
  EXPECT_EQ(WriteFormText(copy), text);
}

TEST(DrawerForms, DamagedFontStyleIsRefused) {
  // A bare name without a list, a list whose second name is unknown, and a number in place of a
  // name.
  for (const char* style : {"fsBold", "(fsBold fsHeavy)", "(1)"}) {
    TDrawerHost host;
    const std::string text =
        std::string("object Host: TDrawerHost\n object L: TLine\n  Font.Style = ") + style + "\n end\nend\n";
    EXPECT_THROW(ReadFormText(text, host), EFormError) << style;
  }
}
