// The chart object on a real, never shown panel: assembly, recomputation and
// the painted picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/udate.h"
#include "chart/ubdrawer.h"
#include "platform/controls.h"
#include "plot/uotherpanels.h"
#include "plot/uoutput_canvas.h"

namespace quellix {
namespace {

// Pixels of the picture in one RGB colour.
int CountColour(const QImage& Image, QRgb Colour) {
  int n = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if ((Image.pixel(x, y) & 0xFFFFFF) == (Colour & 0xFFFFFF)) ++n;
  return n;
}

QRgb PixelAt(TStdPanel& P, int X, int Y) { return P.WindowImage().pixel(X, Y) & 0xFFFFFF; }

TEST(MainBio, AssemblyBeforeAnyCompute) {
  QWidget host;
  host.resize(600, 400);
  TMainBio chart(&host);
  TStdPanel& p = *chart.Panel;
  EXPECT_EQ(p.parentWidget(), &host);
  EXPECT_EQ(p.Align(), alClient);
  EXPECT_EQ(p.geometry(), host.rect());
  EXPECT_EQ(p.Color(), clWhite);
  EXPECT_FALSE(p.AxisVisible());
  EXPECT_EQ(p.BorderWidth(), 0);
  EXPECT_FALSE(p.ScaleAllowed());
  EXPECT_EQ(HelpContextOf(&p), 1005);
  EXPECT_EQ(p.GetX0(), 0);
  EXPECT_EQ(p.GetY0(), -14);
  EXPECT_EQ(p.GetX1(), 30);
  EXPECT_EQ(p.GetY1(), 12);

  // Panel axes (top layer, hidden), biorhythm axes, seven lines, legend.
  TGColl& c = p.DrawerList();
  ASSERT_EQ(c.Count(), 10);
  EXPECT_EQ(c.Items(0), &p.Axes());
  EXPECT_EQ(c.Items(1), chart.AxesDrawer);
  for (std::int32_t k = 0; k < CycleCount; ++k) {
    SCOPED_TRACE(k);
    TBioLineDrawer* l = chart.Lines[static_cast<std::size_t>(k)];
    EXPECT_EQ(c.Items(2 + k), l);
    EXPECT_EQ(l->Owner(), chart.Panel);
    EXPECT_EQ(l->LineColor(), Cycles[k].Color);
    EXPECT_EQ(l->MarkerStyle(), Cycles[k].MarkerStyle);
    EXPECT_EQ(l->MarkerSize(), 3);
    EXPECT_EQ(l->Visible(), k < 3);
    EXPECT_TRUE(l->ShowZeroMarks);
    EXPECT_EQ(l->Points().Count(), 0);
    EXPECT_EQ(chart.Legend->Lines.at(static_cast<std::size_t>(k)), l);
    EXPECT_EQ(chart.Legend->Names.at(static_cast<std::size_t>(k)), Cycles[k].Name);
  }
  EXPECT_EQ(c.Items(9), chart.Legend);
  EXPECT_EQ(chart.AxesDrawer->Owner(), chart.Panel);
  EXPECT_EQ(chart.Legend->Owner(), chart.Panel);
  EXPECT_TRUE(chart.Caption.empty());
  EXPECT_TRUE(chart.Legend->Caption.empty());
}

TEST(MainBio, ComputeFillsEveryCycleAndFollowsThePeriod) {
  QWidget host;
  host.resize(600, 400);
  TMainBio chart(&host);
  chart.Lines[4]->SetVisible(false);
  for (const std::int32_t period : {60, 10, 15}) {
    SCOPED_TRACE(period);
    chart.Compute(1969, 1, 13, 2001, 12, 7, period, 2001, 12, 22);
    EXPECT_EQ(chart.Panel->GetX1(), period);
    EXPECT_EQ(chart.Panel->GetX0(), 0);
    for (TBioLineDrawer* l : chart.Lines) EXPECT_EQ(l->Points().Count(), period + 1);  // hidden ones too
    EXPECT_EQ(chart.AxesDrawer->Period, period);
  }
  EXPECT_EQ(chart.AxesDrawer->WinYear, 2001);
  EXPECT_EQ(chart.AxesDrawer->WinMonth, 12);
  EXPECT_EQ(chart.AxesDrawer->WinDay, 7);
  EXPECT_EQ(chart.AxesDrawer->SelYear, 2001);
  EXPECT_EQ(chart.AxesDrawer->SelMonth, 12);
  EXPECT_EQ(chart.AxesDrawer->SelDay, 22);
  // 12016 days after the birth date: the first values of the first three cycles.
  EXPECT_NEAR(chart.Lines[0]->Points().GetY(0), 3.984, 5e-4);
  EXPECT_NEAR(chart.Lines[1]->Points().GetY(0), 7.818, 5e-4);
  EXPECT_NEAR(chart.Lines[2]->Points().GetY(0), 6.901, 5e-4);
  EXPECT_EQ(chart.Lines[6]->Points().GetX(15), 15);
}

TEST(MainBio, SeriesFollowEachDateAndThePeriodWhileTheSelectedDayAloneKeepsThem) {
  // One chart through a run of calls, each changing one input; after every
  // call each line holds exactly the series of the dates just given.
  struct TCall {
    int BornY, BornM, BornD, WinY, WinM, WinD, Period, SelD;
  };
  const TCall calls[] = {
      {1969, 1, 13, 2002, 3, 5, 30, 20}, {1969, 1, 13, 2002, 3, 5, 30, 21},  // selected day only
      {1969, 1, 14, 2002, 3, 5, 30, 21}, {1969, 1, 14, 2002, 3, 6, 30, 21},  // birth, window
      {1969, 1, 14, 2002, 3, 6, 31, 21}, {1969, 1, 13, 2002, 3, 5, 30, 20},  // period, back to the first
      {1969, 1, 13, 2002, 3, 6, 30, 20}, {1969, 1, 13, 2002, 2, 27, 30, 20}, // a day on, a week back
      {1969, 1, 13, 2002, 4, 5, 30, 20}, {1969, 1, 13, 2002, 3, 5, 30, 20},  // past the window, back
  };
  QWidget host;
  host.resize(300, 200);
  TMainBio chart(&host);
  for (const TCall& c : calls) {
    SCOPED_TRACE(testing::Message() << c.BornD << " " << c.WinD << " " << c.Period << " " << c.SelD);
    chart.Compute(c.BornY, c.BornM, c.BornD, c.WinY, c.WinM, c.WinD, c.Period, c.WinY, c.WinM, c.SelD);
    for (std::int32_t k = 0; k < CycleCount; ++k) {
      TPoints want;
      ComputeSeries(want, DayCount(c.BornY, c.BornM, c.BornD), DayCount(c.WinY, c.WinM, c.WinD),
                    Cycles[k].Length, c.Period);
      const TPoints& got = chart.Lines[static_cast<std::size_t>(k)]->Points();
      ASSERT_EQ(got.Count(), want.Count());
      for (std::int32_t i = 0; i < want.Count(); ++i) ASSERT_EQ(got.GetY(i), want.GetY(i)) << k << " " << i;
    }
  }
}

TEST(MainBio, EveryLineHoldsTheSeriesOfItsCycle) {
  // Worked out apart from the cycle table: the seven lengths, 10 sin(2 pi t / L).
  const int lengths[CycleCount] = {23, 28, 33, 38, 43, 48, 53};
  QWidget host;
  host.resize(600, 260);
  TMainBio chart(&host);
  chart.Compute(1969, 1, 13, 2002, 3, 5, 40, 2002, 3, 25);
  const std::int32_t elapsed = DayCount(2002, 3, 5) - DayCount(1969, 1, 13);
  for (std::int32_t k = 0; k < CycleCount; ++k) {
    SCOPED_TRACE(k);
    const TPoints& pts = chart.Lines[static_cast<std::size_t>(k)]->Points();
    ASSERT_EQ(pts.Count(), 41);
    for (std::int32_t i = 0; i <= 40; ++i) {
      EXPECT_EQ(pts.GetX(i), i);
      EXPECT_NEAR(pts.GetY(i), 10 * std::sin(2 * M_PI * (elapsed + i) / lengths[k]), 1e-9) << i;
    }
  }
}

// 600 x 260 pixels for period 30: 20 pixels a day, 10 a unit, as the
// recording tests use.
class MainBioPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    Host.resize(600, 260);
    Chart = std::make_unique<TMainBio>(&Host);
    Chart->SetCaption("13.01.1969.");
  }
  // Window 10.03.2002, selected day 25.03.2002 (column 15).
  void Compute() { Chart->Compute(1969, 1, 13, 2002, 3, 10, 30, 2002, 3, 25); }
  QWidget Host;
  std::unique_ptr<TMainBio> Chart;
};

TEST_F(MainBioPicture, BandEdgesAndBoxesLandWhereTheDrawersPutThem) {
  Compute();
  TStdPanel& p = *Chart->Panel;
  ASSERT_EQ(p.WindowImage().size(), QSize(600, 260));
  EXPECT_EQ(PixelAt(p, 310, 5), QColor(192, 192, 192).rgb() & 0xFFFFFF);  // band, above the curves
  EXPECT_EQ(PixelAt(p, 299, 5), QColor(0, 0, 128).rgb() & 0xFFFFFF);      // navy left edge, two wide
  EXPECT_EQ(PixelAt(p, 300, 5), QColor(0, 0, 128).rgb() & 0xFFFFFF);
  EXPECT_EQ(PixelAt(p, 319, 5), QColor(0, 0, 128).rgb() & 0xFFFFFF);
  EXPECT_EQ(PixelAt(p, 250, 5), 0xFFFFFFu);                                 // plain background
  EXPECT_EQ(PixelAt(p, 250, 120), QColor(128, 128, 128).rgb() & 0xFFFFFF);  // zero line
  EXPECT_EQ(PixelAt(p, 440, 5), QColor(128, 0, 128).rgb() & 0xFFFFFF);      // first of April
  // Caption box at the top left, legend box at the top right: grey border, white inside.
  EXPECT_EQ(PixelAt(p, 10, 20), QColor(128, 128, 128).rgb() & 0xFFFFFF);
  EXPECT_EQ(PixelAt(p, 594, 30), QColor(128, 128, 128).rgb() & 0xFFFFFF);
  EXPECT_EQ(PixelAt(p, 595, 30), 0u);                                     // shadow
  EXPECT_GT(CountColour(p.WindowImage(), QColor(0, 0, 255).rgb()), 100);  // Physical curve and sample
}

TEST(MainBioLines, EveryLineOfThePictureHasThePixelsQtDraws) {
  // The chart painted as it is and again with its painter clipped to the
  // whole picture, which sends every line through Qt's own drawing: the two
  // pictures agree at every pixel, at the sizes people use, with all seven
  // cycles shown and markers of every kind, in colour and black and white.
  struct TCase {
    int W, H, Period;
    bool BW;
  };
  const TCase cases[] = {{320, 220, 30, false}, {640, 440, 30, true}, {1920, 1080, 30, false},
                         {600, 260, 92, false}, {211, 97, 7, false}};
  for (const TCase& t : cases) {
    SCOPED_TRACE(testing::Message() << t.W << "x" << t.H << " period " << t.Period << (t.BW ? " bw" : ""));
    QWidget host;
    host.resize(t.W, t.H);
    TMainBio chart(&host);
    chart.Panel->SetBWColors(t.BW);
    chart.SetCaption("13.01.1969.");
    for (TBioLineDrawer* l : chart.Lines) l->SetVisible(true);
    chart.Compute(1969, 1, 13, 2002, 3, 10, t.Period, 2002, 3, 25);
    chart.Panel->Redraw();  // the first paint's legend changes the axes' font
    auto* offscreen = dynamic_cast<TBitmapOutput*>(chart.Panel->Offscreen());
    ASSERT_NE(offscreen, nullptr);
    TBitmap& bitmap = *offscreen->Bitmap();
    const QImage direct = bitmap.Image().copy();
    QPainter* p = bitmap.Canvas().Painter();
    ASSERT_NE(p, nullptr);
    p->setClipRect(QRect(0, 0, t.W, t.H));
    chart.Panel->Redraw();
    ASSERT_TRUE(p->hasClipping());
    EXPECT_EQ(direct, bitmap.Image());
    EXPECT_GT(t.W * t.H - CountColour(direct, QColor(255, 255, 255).rgb()), 2000);  // a chart was drawn
  }
}

TEST_F(MainBioPicture, BlackAndWhiteKeepsOnlyTheBandGrey) {
  Chart->Panel->SetBWColors(true);
  Compute();
  TStdPanel& p = *Chart->Panel;
  EXPECT_EQ(PixelAt(p, 310, 5), QColor(192, 192, 192).rgb() & 0xFFFFFF);
  EXPECT_EQ(PixelAt(p, 299, 5), 0u);
  EXPECT_EQ(PixelAt(p, 250, 120), 0u);
  EXPECT_EQ(CountColour(p.WindowImage(), QColor(0, 0, 255).rgb()), 0);
  EXPECT_EQ(CountColour(p.WindowImage(), QColor(255, 0, 0).rgb()), 0);  // no red diamonds
}

TEST_F(MainBioPicture, HidingALineNeedsOnlyARedraw) {
  Compute();
  TStdPanel& p = *Chart->Panel;
  const QRgb blue = QColor(0, 0, 255).rgb();
  ASSERT_GT(CountColour(p.WindowImage(), blue), 0);
  Chart->Lines[0]->SetVisible(false);
  const QRgb teal = QColor(0, 128, 128).rgb();
  ASSERT_EQ(CountColour(p.WindowImage(), teal), 0);
  Chart->Lines[5]->SetVisible(true);
  p.Redraw();
  EXPECT_EQ(CountColour(p.WindowImage(), blue), 0);    // curve and legend sample gone
  EXPECT_GT(CountColour(p.WindowImage(), teal), 100);  // Self-awareness
  EXPECT_EQ(Chart->Lines[0]->Points().Count(), 31);
}

TEST_F(MainBioPicture, CaptionShowsAtTheNextPaintOnly) {
  Compute();
  const QImage before = Chart->Panel->WindowImage();
  Chart->SetCaption("A much longer caption than before");
  EXPECT_EQ(Chart->Caption, "A much longer caption than before");
  EXPECT_EQ(Chart->Legend->Caption, Chart->Caption);
  EXPECT_EQ(Chart->Panel->WindowImage(), before);
  Chart->Panel->Redraw();
  EXPECT_NE(Chart->Panel->WindowImage(), before);
}

// Mean difference per colour channel of two pictures of one size.
double MeanDifference(const QImage& A, const QImage& B) {
  double sum = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      const QRgb a = A.pixel(x, y), b = B.pixel(x, y);
      sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    }
  return sum / (3.0 * A.width() * A.height());
}

TEST_F(MainBioPicture, AtPixelRatioTwoThePictureIsDrawnAtTheDevicesResolution) {
  // The second paint is the steady one: the first paint's legend leaves its
  // face in the device, which the axes labels then keep.
  Compute();
  Compute();
  const QImage one = Chart->Panel->WindowImage().copy();
  Chart->Panel->SetPixelRatio(2);
  Compute();
  const QImage two = Chart->Panel->WindowImage().copy();
  ASSERT_EQ(two.size(), QSize(1200, 520));
  EXPECT_EQ(two.devicePixelRatio(), 2);
  // The same picture: its places at twice the coordinates, and scaled down
  // it stays close to the picture at ratio 1.
  EXPECT_EQ(two.pixel(620, 10) & 0xFFFFFF, QColor(192, 192, 192).rgb() & 0xFFFFFF);  // band
  EXPECT_EQ(two.pixel(598, 10) & 0xFFFFFF, QColor(0, 0, 128).rgb() & 0xFFFFFF);      // its edge
  EXPECT_EQ(two.pixel(500, 240) & 0xFFFFFF, QColor(128, 128, 128).rgb() & 0xFFFFFF);  // zero line
  EXPECT_EQ(two.pixel(500, 241) & 0xFFFFFF, QColor(128, 128, 128).rgb() & 0xFFFFFF);  // two device rows
  QImage down = two.scaled(600, 260, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  down.setDevicePixelRatio(1);
  EXPECT_LT(MeanDifference(down, one), 4.5);
  // Not the ratio-1 picture blown up: text and slanted lines have detail
  // inside the 2 x 2 blocks of device pixels.
  QImage blown = one.scaled(1200, 520);
  blown.setDevicePixelRatio(2);
  int detailed = 0;
  for (int y = 0; y < 520; y += 2)
    for (int x = 0; x < 1200; x += 2) {
      const QRgb c = two.pixel(x, y);
      if (two.pixel(x + 1, y) != c || two.pixel(x, y + 1) != c || two.pixel(x + 1, y + 1) != c) ++detailed;
    }
  EXPECT_GT(detailed, 2000);
  EXPECT_NE(two, blown);
  // Back at ratio 1 every pixel is as before.
  Chart->Panel->SetPixelRatio(1);
  Compute();
  EXPECT_EQ(Chart->Panel->WindowImage(), one);
}

TEST(MainBioScreen, PanelFollowsTheScreensPixelRatio) {
  // Run with QT_SCALE_FACTOR=2 (its own test entry does so).
  if (qApp->devicePixelRatio() == 1) GTEST_SKIP() << "screen at ratio 1";
  QWidget host;
  host.resize(300, 200);
  TMainBio chart(&host);
  chart.Compute(1969, 1, 13, 2002, 3, 10, 30, 2002, 3, 25);
  EXPECT_EQ(chart.Panel->PixelRatio(), qApp->devicePixelRatio());
  EXPECT_EQ(chart.Panel->WindowImage().devicePixelRatio(), qApp->devicePixelRatio());
  EXPECT_EQ(chart.Panel->WindowImage().width(), static_cast<int>(std::ceil(300 * qApp->devicePixelRatio())));
}

TEST(MainBio, DestructionTakesThePanelAndLeavesTheHost) {
  QWidget host;
  QPointer<QWidget> panel;
  {
    TMainBio chart(&host);
    panel = chart.Panel;
    chart.Compute(1969, 1, 13, 2002, 3, 10, 30, 2002, 3, 25);
  }
  EXPECT_TRUE(panel.isNull());
  EXPECT_TRUE(host.findChildren<QWidget*>().isEmpty());

  // A host destroyed first takes the panel with it; the chart then lets go quietly.
  auto early = std::make_unique<QWidget>();
  auto chart = std::make_unique<TMainBio>(early.get());
  early.reset();
  chart.reset();
}

}  // namespace
}  // namespace quellix
