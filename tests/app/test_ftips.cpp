/*
 * Tests how tips are read from a file, how one is chosen and shown in a dialog, and when the main
 * window opens that dialog. Two plain tests cover the line reader and the index arithmetic. The
 * TipsWindow tests build Ttips against a private runtime folder, so that what the dialog leaves in
 * its temporary folder can be counted. The TipFlow tests drive TFMain with a prepared showtip
 * setting: Answer closes the modal tip window from a timer while the step that opened it may still
 * be running, and the stored setting is read back afterwards.
 */
#include "app/ftips.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "app/main.h"
#include "app/uregdata.h"
#include "pack/uutil.h"
#include "tests/support/config_home.h"
#include "tests/support/scratch.h"

using namespace quellix;
namespace fs = std::filesystem;
using quellix::testing::TEnvScope;

namespace {

using Lines = std::vector<std::string>;

TEST(ReadTipLines, LinesAsATextFileReadsThem) {
  const std::string dir = quellix::testing::MakeScratchDir("tiplines");
  const std::string path = dir + "/tips.txt";
  struct Case {
    const char* what;
    std::string bytes;
    Lines want;
  } cases[] = {
      {"CR LF, no final break", "one\r\ntwo\r\nthree", {"one", "two", "three"}},
      {"final break adds no line", "one\r\ntwo\r\n", {"one", "two"}},
      {"one line", "only", {"only"}},
      {"empty file: one empty line", "", {""}},
      {"LF and lone CR end lines too", "a\nb\rc", {"a", "b", "c"}},
      {"empty lines inside stay", "a\r\n\r\nb", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    // Binary mode keeps the CR and LF bytes as given. The temporary stream closes at the end of
    // the statement, so the bytes are on disk before the read.
    std::ofstream(path, std::ios::binary) << c.bytes;
    // This entry has to vanish: reading replaces the list instead of adding to it.
    Lines got = {"earlier"};
    ReadTipLines(path, got);
    EXPECT_EQ(got, c.want) << c.what;
  }
  // A missing file leaves the list as the caller passed it.
  Lines kept = {""};
  ReadTipLines(dir + "/missing.txt", kept);
  EXPECT_EQ(kept, Lines{""});
  fs::remove_all(dir);
}

TEST(TipIndex, FirstIsNeverTheLastLineAndNextWraps) {
  std::set<std::int32_t> seen;
  // Unsigned multiplication wraps modulo 2^32, so the seeds jump about the 32-bit range: seed 2
  // becomes 1013904226. With seven tips, 2000 seeds must reach the indexes 0 to 5 and leave out 6.
  for (std::uint32_t seed = 0; seed < 2000; ++seed) seen.insert(FirstTipIndex(7, seed * 2654435761u));
  EXPECT_EQ(seen, (std::set<std::int32_t>{0, 1, 2, 3, 4, 5}));
  // With two tips the last is barred as well, which leaves 0. An empty list also gives 0, so the
  // result alone does not prove that there is a tip to show.
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    EXPECT_EQ(FirstTipIndex(2, seed), 0);
    EXPECT_EQ(FirstTipIndex(1, seed), 0);
    EXPECT_EQ(FirstTipIndex(0, seed), 0);
  }
  EXPECT_EQ(NextTipIndex(0, 7), 1);
  EXPECT_EQ(NextTipIndex(5, 7), 6);
  EXPECT_EQ(NextTipIndex(6, 7), 0);
  EXPECT_EQ(NextTipIndex(0, 1), 0);
}

// The member order matters: the scratch folder must exist before env points XDG_RUNTIME_DIR at it,
// and TempFolder must be asked after that, or temp would name a folder outside the scratch one.
class TipsWindow : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so runtime still names the folder to remove.
  void TearDown() override { fs::remove_all(runtime); }
  std::string runtime = quellix::testing::MakeScratchDir("tipsrt");
  TEnvScope env{"XDG_RUNTIME_DIR", runtime.c_str()};
  std::string temp = TUtils::TempFolder();  // the program's folder in it
};

TEST_F(TipsWindow, ShowsTheResourceTipsAndLeavesNoTemporaryFile) {
  std::ifstream in(std::string(QUELLIX_SOURCE_DIR) + "/resources/tips.txt", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  // Six breaks and no final one make the seven tips expected below. The assertion also keeps an
  // empty text from reaching back().
  ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
  EXPECT_EQ(text.find("\n\r"), std::string::npos);
  EXPECT_NE(text.back(), '\n');

  Ttips t(nullptr);
  EXPECT_EQ(temp, runtime + "/quellix/");
  // The tips are already loaded here, so a file written for that purpose must be gone again.
  EXPECT_TRUE(fs::is_empty(temp));
  ASSERT_EQ(t.Tips->size(), 7u);
  EXPECT_EQ(t.Tips->front().substr(0, 36), "For the latest information be sure t");
  EXPECT_EQ(t.Tips->back(), "When you restart Quellix it will save all settings and restore them next time you load the program.");
  EXPECT_GE(t.TipIndex, 0);
  // Seven tips have the indexes 0 to 6; the closing tip at 6 must not be offered first.
  EXPECT_LE(t.TipIndex, 5);
  EXPECT_EQ(t.windowTitle(), "Tip of the Day");
  EXPECT_EQ(t.size(), QSize(359, 245));
  EXPECT_TRUE(t.CheckBox1->isChecked());
  EXPECT_EQ(t.CheckBox1->text(), "Show tips at startup");
  EXPECT_EQ(t.Label1->text(), "Did you know...");
  EXPECT_TRUE(t.Label1->font().bold());
  EXPECT_EQ(t.Image1->pixmap().size(), QSize(65, 55));
  EXPECT_EQ(t.Panel4->palette().color(QPalette::Window), QColor(255, 255, 225));
  // The label keeps its design text until the window is shown, which puts in the chosen tip.
  EXPECT_EQ(t.tiptext->text(), "tiptext");

  t.show();
  EXPECT_EQ(t.tiptext->text().toStdString(), (*t.Tips)[t.TipIndex]);
  // Set by hand, since the first choice does not land on 6 and a single click should show the
  // wrap.
  t.TipIndex = 6;
  QTest::mouseClick(t.Button1, Qt::LeftButton);  // Next from the last tip
  EXPECT_EQ(t.TipIndex, 0);
  EXPECT_EQ(t.tiptext->text().toStdString(), t.Tips->front());
  QTest::mouseClick(t.Button2, Qt::LeftButton);
  EXPECT_FALSE(t.isVisible());
}

// The lightest and the darkest pixel of R in Image, by lightness.
std::pair<int, int> LightnessSpan(const QImage& Image, QRect R) {
  // The bounds start crossed, so the first pixel sets both; an empty R gives {255, 0}.
  int lo = 255, hi = 0;
  for (int y = R.top(); y <= R.bottom(); ++y)
    for (int x = R.left(); x <= R.right(); ++x) {
      const int l = Image.pixelColor(x, y).lightness();
      lo = std::min(lo, l);
      hi = std::max(hi, l);
    }
  return {lo, hi};
}

// The tip stays dark text on its cream ground whatever the palette, while
// the rest of the window follows the palette: the check box's text is the
// palette's own on the palette's ground.
TEST_F(TipsWindow, TipTextKeepsItsColourUnderADarkPalette) {
  QPalette dark;
  for (QPalette::ColorRole r : {QPalette::Window, QPalette::Base, QPalette::Button}) dark.setColor(r, QColor(40, 40, 40));
  for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    dark.setColor(r, QColor(235, 235, 235));
  // The application palette outlives this test, so it is kept here and put back at the end.
  const QPalette before = QApplication::palette();
  const struct {
    const char* what;
    QPalette palette;
  } cases[] = {{"light", before}, {"dark", dark}};
  for (const auto& c : cases) {
    QApplication::setPalette(c.palette);
    Ttips t(nullptr);
    t.tiptext->setText("Tip text WWW MMM");
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    const QImage shot = t.grab().toImage();
    const QRect text(t.tiptext->mapTo(&t, QPoint(0, 0)), t.tiptext->size());
    // Five pixels up and left of the label lies bare panel, which shows the ground without text.
    EXPECT_EQ(shot.pixelColor(text.topLeft() - QPoint(5, 5)), QColor(255, 255, 225)) << c.what;
    const auto [lo, hi] = LightnessSpan(shot, text);
    EXPECT_LT(lo, 90) << c.what << ": the tip's text is not dark";
    // The cream has lightness (255 + 225) / 2 = 240, so its pixels pass 220 under both palettes.
    EXPECT_GT(hi, 220) << c.what;
    const QRect box(t.CheckBox1->mapTo(&t, QPoint(0, 0)), t.CheckBox1->size());
    const QColor ground = c.palette.color(QPalette::Window), ink = c.palette.color(QPalette::WindowText);
    // Light ink on a dark ground is the brightest pixel, dark ink the darkest, so the end to
    // compare depends on the palette. For ink 235 on 40, boxHi must lie above 175.
    const auto [boxLo, boxHi] = LightnessSpan(shot, box);
    // Some pixel of the check box's text comes near the palette's ink.
    EXPECT_LT(std::abs((ink.lightness() > ground.lightness() ? boxHi : boxLo) - ink.lightness()), 60) << c.what;
  }
  QApplication::setPalette(before);
}

TEST_F(TipsWindow, WithoutTipsTheDesignTextStaysAndNextDoesNothing) {
  struct Case {
    const char* what;
    const char* resource;
    std::function<void()> prepare;
  } cases[] = {
      {"no such resource", "NOTIPS", [] {}},
      {"tips.txt taken by a folder", "TIPS", [this] { fs::create_directory(temp + "tips.txt"); }},
  };
  for (const Case& c : cases) {
    c.prepare();
    // Counted after prepare, so the folder planted by the second case is in both counts.
    const auto before = std::distance(fs::directory_iterator(temp), fs::directory_iterator());
    Ttips t(nullptr, c.resource);
    EXPECT_TRUE(t.Tips->empty()) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(temp), fs::directory_iterator()), before) << c.what;
    t.show();
    QTest::mouseClick(t.Button1, Qt::LeftButton);
    EXPECT_EQ(t.tiptext->text(), "tiptext") << c.what;
  }
  // No temporary folder can be made at all: every place for one lies below
  // a plain file (which stops even root).
  const std::string blocker = runtime + "/blocker";
  std::ofstream(blocker) << "x";
  TEnvScope noRuntime("XDG_RUNTIME_DIR", nullptr);
  TEnvScope badTmp("TMPDIR", (blocker + "/tmp").c_str());
  TEnvScope badCache("XDG_CACHE_HOME", (blocker + "/cache").c_str());
  Ttips t(nullptr);
  EXPECT_TRUE(t.Tips->empty());
  EXPECT_TRUE(fs::is_regular_file(blocker));
}

// The main window's tip-of-the-day flow for each stored showtip.
class TipFlow : public ::testing::Test {
 protected:
  // What a tip window showed, if one did.
  struct TSeen {
    bool Ticked = false;
    std::string Tip;
  };
  // Runs Step while answering the first tip window: records it and, with
  // Toggle, flips its box before closing it.
  std::optional<TSeen> Answer(const std::function<void()>& Step, bool Toggle) {
    std::optional<TSeen> seen;
    // Step may block in the tip window's own event loop. Timers go on firing there, so the poll
    // can close the window from inside.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* t = qobject_cast<Ttips*>(QApplication::activeModalWidget());
      // Once a window is recorded, later ticks do nothing: one call answers one tip window.
      if (!t || seen) return;
      // Recorded before the click that may flip the box, so Ticked is the state in which the
      // window opened.
      seen = TSeen{t->CheckBox1->isChecked(), t->tiptext->text().toStdString()};
      if (Toggle) QTest::mouseClick(t->CheckBox1, Qt::LeftButton, {}, QPoint(5, t->CheckBox1->height() / 2));
      QTest::mouseClick(t->Button2, Qt::LeftButton);
    });
    poll.start();
    Step();
    // A tip window that opens after Step has returned still gets this time to appear and be
    // answered.
    QTest::qWait(100);
    return seen;
  }
  static std::int32_t Stored() { return TRegData().GetInt("showtip"); }

  quellix::testing::TConfigHome home;
};

TEST_F(TipFlow, ShowtipDecidesTheFirstActivationAndTheBox) {
  struct Case {
    const char* what;
    const char* value;  // settings line, empty for none
    bool atStart;       // a tip at the first activation
    bool ticked;        // the box as the tip window opens
    std::int32_t kept;  // showtip after closing it unchanged
  } cases[] = {
      {"missing", "", true, true, 2},
      {"1", "\"showtip\"=dword:00000001\n", false, false, 1},
      {"2", "\"showtip\"=dword:00000002\n", true, true, 2},
      {"other", "\"showtip\"=dword:00000007\n", true, true, 2},
  };
  const std::set<std::string> firstSix = [] {
    Ttips t(nullptr);
    // The last line is left out, because the first activation must not show it.
    return std::set<std::string>(t.Tips->begin(), t.Tips->end() - 1);
  }();
  for (const Case& c : cases) {
    home.Put(c.value);
    TFMain f;
    std::optional<TSeen> start = Answer(
        [&] {
          f.show();
          ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        },
        false);
    EXPECT_EQ(start.has_value(), c.atStart) << c.what;
    if (start) {
      EXPECT_EQ(start->Ticked, c.ticked) << c.what;
      EXPECT_EQ(firstSix.count(start->Tip), 1u) << c.what << ": " << start->Tip;
      // Closing with the box ticked writes 2, even where the value was missing or 7.
      EXPECT_EQ(Stored(), c.kept) << c.what;
    }
    // Another activation shows nothing more.
    EXPECT_FALSE(Answer([&] { f.activateWindow(); }, false).has_value()) << c.what;

    // Display Tip Of The Day shows it whatever showtip says; its box decides.
    const std::int32_t before = Stored();
    std::optional<TSeen> asked = Answer([&] { f.Displaytipoftheday1->trigger(); }, true);
    ASSERT_TRUE(asked.has_value()) << c.what;
    EXPECT_EQ(asked->Ticked, before == 1 ? false : c.ticked) << c.what;
    // Ticked was taken before the toggle: a box that opened ticked ends unticked and stores 1, and
    // one that opened unticked stores 2.
    EXPECT_EQ(Stored(), asked->Ticked ? 1 : 2) << c.what;
    f.close();
  }
}

}  // namespace
