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

  const std::string text = WriteFormText(host);
  EXPECT_THAT(text, HasSubstr("object Line1: TLine"));
  EXPECT_THAT(text, HasSubstr("MarkerStyle = 6"));
  EXPECT_THAT(text, HasSubstr("LineWidth = 0"));     // declared default 1, constructed 0
  EXPECT_THAT(text, HasSubstr("BWColors = False"));  // no default declared: always written
  EXPECT_THAT(text, Not(HasSubstr("MarkerSize")));
  EXPECT_THAT(text, Not(HasSubstr("AxisColor")));
  EXPECT_THAT(text, HasSubstr("BorderWidth = 0"));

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
  EXPECT_EQ(WriteFormText(copy), text);
}
