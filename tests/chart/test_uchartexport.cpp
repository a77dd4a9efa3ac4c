// The chart painted away from its window: through any device at any size,
// with the diamonds the calendar export counts, and leaving the panel as it
// was.

#include <gtest/gtest.h>

#include <zlib.h>

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <map>
#include <set>

#include "app/udate.h"
#include "app/uics.h"
#include "chart/uchartexport.h"
#include "plot/uotherpanels.h"
#include "tests/support/recording_output.h"

namespace quellix {
namespace {

using testing::TRecordingOutput;

// Each test gets its own chart, already computed over 30 days from 7 December 2026 for a birth on
// 13 January 1969. host is declared before chart because members are built in order and destroyed
// in reverse, so chart has a live parent throughout.
struct ChartExport : ::testing::Test {
  ChartExport() {
    host.resize(640, 440);
    chart.SetCaption("Ann - 13.01.1969.");
    chart.Compute(1969, 1, 13, 2026, 12, 7, 30, 2026, 12, 22);
  }
  QWidget host;
  TMainBio chart{&host};
};

// Centres of the diamonds (half-size 5) drawn in the chart's red.
std::vector<TPoint> RedDiamonds(const TRecordingOutput& Out) {
  std::vector<TPoint> d;
  // The pen colour stays in force until the next SetPenColor, so it is carried along the log.
  // TColor keeps red in its low byte, which makes 0x0000FF red here.
  TColor pen = 0;
  const auto& c = Out.Calls;
  // The bound keeps c[i + 4] in range and, being a sum, also copes with a very short log, where
  // size() - 4 would wrap round.
  for (std::size_t i = 0; i + 4 < c.size(); ++i) {
    if (c[i].Op == "SetPenColor") pen = static_cast<TColor>(c[i].Args[0]);
    if (pen != 0x0000FF || c[i].Op != "MoveTo") continue;
    // The outline starts at the left corner, five pixels from the centre: a diamond at (345, 200)
    // is MoveTo(340, 200), then LineTo (345, 205), (350, 200), (345, 195) and (340, 200). Other
    // red strokes drop out because all four ends must match.
    const auto x = c[i].Args[0] + 5, y = c[i].Args[1];
    const auto is = [&](std::size_t k, std::int64_t X, std::int64_t Y) {
      return c[i + k].Op == "LineTo" && c[i + k].Args == std::vector<std::int64_t>{X, Y};
    };
    if (is(1, x, y + 5) && is(2, x + 5, y) && is(3, x, y - 5) && is(4, x - 5, y))
      d.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
  }
  return d;
}

TEST_F(ChartExport, DiamondsFallOnTheCriticalDaysOfTheExport) {
  chart.Lines[4]->SetVisible(true);  // Aesthetic as well
  TRecordingOutput out(900, 500);
  PaintChart(chart, out, 900, 500, false);  // 30 pixels a day
  std::map<std::int32_t, int> drawn;        // day offset -> diamonds
  // Whole division turns a pixel into a day. The window starts 21147 days after the birth, day 10
  // of Physical's 23, so its next zero comes at 11.5, 1.5 days in: about x = 45, and 45 / 30 is
  // day 1. Cycles crossing on the same day add up.
  for (const TPoint& p : RedDiamonds(out)) ++drawn[p.X / 30];
  const std::int32_t win = DayCount(2026, 12, 7), born = DayCount(1969, 1, 13);
  std::array<bool, CycleCount> visible{};
  for (int k = 0; k < CycleCount; ++k) visible[k] = chart.Lines[k]->Visible();
  std::map<std::int32_t, int> exported;
  for (const TCriticalDay& d : CriticalDays(born, win, 30, visible))
    exported[d.Day - win] = static_cast<int>(d.Cycles.size());
  // The chart's first column sees no crossing that ends on it from the day before.
  drawn.erase(0);
  exported.erase(0);
  // Two empty maps would compare equal, so the comparison means something only once crossings are
  // known to exist.
  ASSERT_FALSE(exported.empty());
  EXPECT_EQ(drawn, exported);
}

TEST_F(ChartExport, PaintsAtTheAskedSizeAndLeavesThePanelAsItWas) {
  const TMapping before = chart.Panel->Mapping();
  TRecordingOutput out(1000, 700);
  PaintChart(chart, out, 1000, 700, true);
  // The frame of the axes goes round the asked area.
  const auto lines = out.Only({"MoveTo", "LineTo"});
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1].ToString(), "LineTo(1000,0)");
  EXPECT_EQ(lines[2].ToString(), "LineTo(1000,700)");
  bool captionDrawn = false;
  for (const auto& c : out.Only({"TextOut"})) captionDrawn |= c.Text == "Ann - 13.01.1969.";
  EXPECT_TRUE(captionDrawn);
  // Black and white: every pen black.
  std::set<std::int64_t> pens;
  for (const auto& c : out.Only({"SetPenColor"})) pens.insert(c.Args[0]);
  // Equality with {0} also fails if no pen colour was set at all.
  EXPECT_EQ(pens, std::set<std::int64_t>{0});

  EXPECT_EQ(chart.Panel->Mapping().Width, before.Width);
  EXPECT_EQ(chart.Panel->Mapping().XScale, before.XScale);
  EXPECT_FALSE(chart.Panel->BWColors());
  // The window still shows the colour chart: Physical's blue is there.
  const QImage& shown = chart.Panel->WindowImage();
  // QImage pixels hold red above green above blue, so with alpha masked off 0x0000FF is blue here,
  // not red as in a TColor.
  bool blue = false;
  for (int y = 0; y < shown.height() && !blue; ++y)
    for (int x = 0; x < shown.width() && !blue; ++x) blue = (shown.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
  EXPECT_TRUE(blue);
}

TEST_F(ChartExport, PictureAtTheWindowSizeIsWhatTheWindowShows) {
  chart.Panel->Redraw();  // the second paint, as a shown window has had
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  std::string error;
  const QSize size = chart.Panel->size();
  ASSERT_TRUE(WriteChart(chart, TChartFileFormat::Png, buf, size.width(), size.height(), false, error))
      << error;
  QImage saved;
  ASSERT_TRUE(saved.loadFromData(buf.data(), "PNG"));
  const QImage shown = chart.Panel->WindowImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(saved.size(), shown.size());
  // PNG is lossless, so the colours can be compared exactly; counting instead of stopping shows
  // how far off a failure is.
  int differ = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      differ += (saved.pixel(x, y) & 0xFFFFFF) != (shown.pixel(x, y) & 0xFFFFFF);
  EXPECT_EQ(differ, 0);
}

TEST_F(ChartExport, RasterFormatsAtTheAskedSize) {
  for (const auto f : {TChartFileFormat::Png, TChartFileFormat::Bmp, TChartFileFormat::Jpg}) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    std::string error;
    ASSERT_TRUE(WriteChart(chart, f, buf, 500, 300, false, error)) << error;
    QImage img;
    ASSERT_TRUE(img.loadFromData(buf.data(), QByteArray(ChartFileSuffix(f)).toUpper().constData()));
    EXPECT_EQ(img.size(), QSize(500, 300)) << ChartFileSuffix(f);
  }
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  std::string error;
  // A zero width must be refused with a message; error starts empty, so text in it comes from this
  // call.
  EXPECT_FALSE(WriteChart(chart, TChartFileFormat::Png, buf, 0, 300, false, error));
  EXPECT_FALSE(error.empty());
}

// The caption's dark red ink (anti-aliased on white), not the cycles' pure red.
bool CaptionInk(QRgb p) {
  const int r = qRed(p), g = qGreen(p), b = qBlue(p);
  return r < 0xE8 && r - g > 0x30 && std::abs(g - b) < 0x20;
}

// Columns [first, last] of caption ink in rows Top .. Bottom - 1 from column
// From on; {-1, -1} when there is none.
std::pair<int, int> InkColumns(const QImage& Img, int Top, int Bottom, int From = 0) {
  std::pair<int, int> c{-1, -1};
  for (int y = Top; y < Bottom; ++y)
    for (int x = From; x < Img.width(); ++x)
      if (CaptionInk(Img.pixel(x, y))) {
        if (c.first < 0 || x < c.first) c.first = x;
        c.second = std::max(c.second, x);
      }
  return c;
}

QByteArray Written(TMainBio& Chart, TChartFileFormat Format, int W, int H) {
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  std::string error;
  EXPECT_TRUE(WriteChart(Chart, Format, buf, W, H, false, error)) << error;
  return buf.data();
}

// Another reader (librsvg) shows the SVG as the program's own picture: at
// the chart's size in pixels, in the family Qt laid the text out with, and
// with a caption of mixed scripts whole inside its box.
TEST_F(ChartExport, SvgShowsInLibrsvgAsInTheProgram) {
  const char* const captions[] = {"Ann - 13.01.1969.", "Ivan Жуков Ελένη - 13.01.1969."};
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* caption : captions) {
    SCOPED_TRACE(caption);
    chart.SetCaption(caption);
    const QByteArray svg = Written(chart, TChartFileFormat::Svg, 640, 440);
    const QString text = QString::fromUtf8(svg);
    EXPECT_TRUE(text.contains(R"(<svg width="640px" height="440px")")) << text.left(200).toStdString();
    const QString whole = QString(">") + QString::fromUtf8(caption) + "</text>";
    EXPECT_TRUE(text.contains(whole)) << "the caption is cut into runs";
    const QString laidOut = QFontInfo(QFont("Tahoma")).family();
    EXPECT_TRUE(text.contains(QString("font-family=\"'%1', sans-serif\"").arg(laidOut)));
    static const QRegularExpression family(R"re(font-family="([^"]*)")re");
    for (auto it = family.globalMatch(text); it.hasNext();)
      EXPECT_TRUE(it.next().captured(1).endsWith(", sans-serif"));

    const QString svgFile = dir.filePath("c.svg"), pngFile = dir.filePath("c.png");
    QFile f(svgFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(svg);
    f.close();
    QProcess rsvg;
    rsvg.start("rsvg-convert", {svgFile, "-o", pngFile});
    ASSERT_TRUE(rsvg.waitForFinished(30000)) << "rsvg-convert (librsvg2-bin) does not run";
    ASSERT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
    const QImage other(pngFile);
    ASSERT_EQ(other.size(), QSize(640, 440));

    QImage own;
    ASSERT_TRUE(own.loadFromData(Written(chart, TChartFileFormat::Png, 640, 440), "PNG"));
    // The caption's rows and its box: the first non-white, non-ink pixels
    // left and right of the ink on its middle row.
    int top = -1, bottom = -1;
    for (int y = 0; y < 80; ++y)
      if (InkColumns(own, y, y + 1).first >= 0) {
        if (top < 0) top = y;
        bottom = y + 1;
      }
    ASSERT_GE(top, 0) << "no caption in the program's picture";
    const auto ink = InkColumns(own, top, bottom);
    const int mid = (top + bottom) / 2;
    const auto plain = [&](int x) { const QRgb p = own.pixel(x, mid); return CaptionInk(p) || qGray(p) > 0xF0; };
    int left = ink.first, right = ink.second;
    while (left > 0 && plain(left)) --left;
    while (right < own.width() - 1 && plain(right)) ++right;
    ASSERT_LT(right, own.width() - 1) << "no box right of the caption";

    const auto shown = InkColumns(other, std::max(0, top - 3), bottom + 3, left);
    EXPECT_GT(shown.first, left);
    EXPECT_LT(shown.second, right) << "the caption spills out of its box";
    EXPECT_NEAR(shown.second, ink.second, 3) << "librsvg lays the caption out in another width";
  }
}

// Every line of the chart PDF is one chart pixel wide: 0.75 pt at 96 dpi,
// as the printed chart draws them.
TEST_F(ChartExport, PdfLinesAreOnePixelWide) {
  const QByteArray pdf = Written(chart, TChartFileFormat::Pdf, 640, 440);
  std::vector<double> widths;
  double scale = 0;
  static const QRegularExpression width(R"re((?:^|\s)(-?[0-9.]+) w(?=\s))re");
  static const QRegularExpression cm(R"re((-?[0-9.]+) 0 0 (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) cm)re");
  for (qsizetype at = pdf.indexOf("stream"); at >= 0; at = pdf.indexOf("stream", at + 1)) {
    qsizetype from = at + 6;
    if (pdf.mid(from, 2) == "\r\n") from += 2; else if (pdf[from] == '\n') ++from; else continue;
    const qsizetype end = pdf.indexOf("endstream", from);
    if (end < 0) break;
    std::vector<unsigned char> out(1 << 22);
    uLongf n = out.size();
    if (uncompress(out.data(), &n, reinterpret_cast<const Bytef*>(pdf.constData() + from),
                   static_cast<uLong>(end - from)) != Z_OK)
      continue;
    const QString content = QString::fromLatin1(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(n));
    if (const auto m = cm.match(content); m.hasMatch() && scale == 0) scale = m.captured(1).toDouble();
    for (auto it = width.globalMatch(content); it.hasNext();) widths.push_back(it.next().captured(1).toDouble());
  }
  ASSERT_GT(scale, 0) << "no page matrix";
  ASSERT_FALSE(widths.empty()) << "no line width set";
  for (const double w : widths) EXPECT_DOUBLE_EQ(w * scale, 0.75) << w << " at scale " << scale;
  EXPECT_TRUE(pdf.contains("/Title") && pdf.contains("/Creator"));
}

TEST(ChartFileFormat, SuffixesBothWays) {
  const std::pair<const char*, TChartFileFormat> known[] = {
      {"png", TChartFileFormat::Png},  {"BMP", TChartFileFormat::Bmp}, {"jpg", TChartFileFormat::Jpg},
      {"JPEG", TChartFileFormat::Jpg}, {"Svg", TChartFileFormat::Svg}, {"pdf", TChartFileFormat::Pdf}};
  for (const auto& [suffix, format] : known) {
    TChartFileFormat f = TChartFileFormat::Png;
    EXPECT_TRUE(ChartFileFormatOf(suffix, f)) << suffix;
    EXPECT_EQ(f, format) << suffix;
  }
  for (const char* other : {"", "gif", "png.", "ics", " Smith"}) {
    TChartFileFormat f;
    EXPECT_FALSE(ChartFileFormatOf(other, f)) << other;
  }
  // The way back is not one to one: jpg and JPEG both read as Jpg, which gives only jpg.
  EXPECT_STREQ(ChartFileSuffix(TChartFileFormat::Jpg), "jpg");
}

}  // namespace
}  // namespace quellix
