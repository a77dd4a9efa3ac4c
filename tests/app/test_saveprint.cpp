// Save As, printing and the calendar export, checked with readers that are
// not Qt's own where the machine has them: ImageMagick's identify for the
// raster pictures, Python's XML parser for SVG, poppler's pdfinfo, pdftotext,
// pdfimages and pdftoppm for PDF, Python's icalendar for the calendar.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/fprint.h"
#include "app/main.h"
#include "app/udate.h"
#include "app/uics.h"
#include "app/falarm.h"
#include "app/uregdata.h"
#include "app/usaveas.h"
#include "platform/printjob.h"
#include "tests/support/config_home.h"
#include "tests/support/file_limit.h"
#include "tests/support/python.h"
#include "tests/support/scratch.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

// Output of a shell command (its errors dropped); Status gets its exit status.
std::string Shell(const std::string& Command, int* Status = nullptr) {
  return quellix::testing::RunCommand(Command + " 2>/dev/null", Status);
}

// The value of "Name:" in the output of pdfinfo.
std::string InfoField(const std::string& Info, const std::string& Name) {
  const std::string lines = "\n" + Info;  // the first field too
  const auto at = lines.find("\n" + Name + ":");
  if (at == std::string::npos) return {};
  const auto from = lines.find_first_not_of(' ', at + Name.size() + 2);
  return lines.substr(from, lines.find('\n', from) - from);
}

// The shell's own lookup, which exits with 0 when the tool is found. Tests leave out the checks of
// a tool that is absent.
bool Have(const std::string& Tool) {
  return std::system(("command -v " + Tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Python(const char* Module) { return quellix::testing::SystemPython(Module); }

std::string Quote(const std::string& S) { return quellix::testing::ShellQuote(S); }

// Binary, so that pictures compare byte for byte. A missing file reads as empty.
std::string ReadAll(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Answers the next modal dialog with Act once it is up.
void WhenDialogShows(std::function<void(QWidget*)> Act) {
  // Must be called before the code that opens the dialog, since that code blocks until the dialog
  // closes; the timer fires in the dialog's own event loop. What Act captures by reference has to
  // live until then. The assertion leaves only this lambda, not the test.
  QTimer::singleShot(0, [Act] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    Act(d);
  });
}

using quellix::testing::TFileSizeLimit;

class SavePrint : public ::testing::Test {
 protected:
  SavePrint() : dir(quellix::testing::MakeScratchDir("saveprint")) {
    home.PutUserFolders(dir, dir);  // save dialogs start there, never in the home folder
    host.resize(640, 440);
    chart.SetCaption("Ann - 13.01.1969.");
    chart.Compute(1969, 1, 13, 2026, 12, 7, 30, 2026, 12, 22);
  }
  ~SavePrint() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  std::string Path(const std::string& Name) const { return dir + "/" + Name; }
  // Files in the folder, for spotting left-over temporary files.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  bool Save(const std::string& Name, TChartFileFormat F, QString* Error = nullptr) {
    QString e;
    const bool ok = SaveChartFile(chart, {QString::fromStdString(Path(Name)), F}, {640, 440}, e);
    if (Error) *Error = e;
    return ok;
  }

  quellix::testing::TConfigHome home;
  std::string dir;
  QWidget host;
  // Comes after the host, whose address it takes, and is therefore destroyed before it.
  TMainBio chart{&host};
};

TEST(SaveAsNames, ProposedNameAndTarget) {
  const QDate d(2026, 12, 22);
  EXPECT_EQ(ProposedFileName("Ann", d, "", "png"), "Ann 2026-12-22.png");
  EXPECT_EQ(ProposedFileName("", d, "", "pdf"), "Biorhythm 2026-12-22.pdf");
  // The slash, the line break and the tab each become an underscore, and the space at the end is
  // dropped.
  EXPECT_EQ(ProposedFileName("a/b\nc\td ", d, " critical days", "ics"),
            "a_b_c_d critical days 2026-12-22.ics");
  // The name is cut to 100 characters. The other 15 are " 2026-12-22.png": a space, ten for the
  // date and four for the suffix.
  EXPECT_EQ(ProposedFileName(std::string(500, 'x'), d, "", "png").size(), 100u + 15u);

  // A known picture suffix, in either case, beats the chosen format and the path stays as typed.
  // Otherwise the chosen suffix is added: ". Smith" is no picture suffix, a lone final dot is not
  // doubled, and a dot in a folder name does not count.
  const struct {
    const char* typed;
    TChartFileFormat chosen;
    const char* path;
    TChartFileFormat format;
  } cases[] = {
      {"/t/chart", TChartFileFormat::Png, "/t/chart.png", TChartFileFormat::Png},
      {"/t/chart.jpg", TChartFileFormat::Png, "/t/chart.jpg", TChartFileFormat::Jpg},
      {"/t/chart.JPEG", TChartFileFormat::Svg, "/t/chart.JPEG", TChartFileFormat::Jpg},
      {"/t/chart.pdf", TChartFileFormat::Bmp, "/t/chart.pdf", TChartFileFormat::Pdf},
      {"/t/J. Smith", TChartFileFormat::Svg, "/t/J. Smith.svg", TChartFileFormat::Svg},
      {"/t/chart.", TChartFileFormat::Bmp, "/t/chart.bmp", TChartFileFormat::Bmp},
      {"/t/v1.2/chart", TChartFileFormat::Png, "/t/v1.2/chart.png", TChartFileFormat::Png},
  };
  for (const auto& c : cases) {
    const TSaveTarget t = ResolveSaveTarget(c.typed, c.chosen);
    EXPECT_EQ(t.Path, c.path) << c.typed;
    EXPECT_EQ(t.Format, c.format) << c.typed;
  }
}

TEST_F(SavePrint, SavedPicturesOpenWithIndependentReaders) {
  for (const auto f : {TChartFileFormat::Png, TChartFileFormat::Bmp, TChartFileFormat::Jpg,
                       TChartFileFormat::Svg, TChartFileFormat::Pdf}) {
    QString error;
    EXPECT_TRUE(Save(std::string("chart.") + ChartFileSuffix(f), f, &error)) << error.toStdString();
  }
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"chart.bmp", "chart.jpg", "chart.pdf", "chart.png", "chart.svg"}));
  const std::string signatures[][2] = {{"chart.png", "\x89PNG\r\n"},
                                       {"chart.bmp", "BM"},
                                       {"chart.jpg", "\xFF\xD8\xFF"},
                                       {"chart.pdf", "%PDF-"}};
  for (const auto& [name, magic] : signatures) EXPECT_EQ(ReadAll(Path(name)).rfind(magic, 0), 0u) << name;

  if (Have("identify")) {
    for (const auto& [name, type] :
         {std::pair{"chart.png", "PNG"}, {"chart.bmp", "BMP"}, {"chart.jpg", "JPEG"}}) {
      int status = -1;
      const std::string got = Shell("identify -format '%m %w %h' " + Quote(Path(name)), &status);
      EXPECT_EQ(status, 0) << name;
      EXPECT_EQ(got.substr(0, got.find(' ')).rfind(type, 0), 0u) << got;  // BMP may read as BMP3
      EXPECT_NE(got.find(" 640 440"), std::string::npos) << got;
    }
  }
  if (const std::string py = Python("xml"); !py.empty()) {
    const std::string script =
        "import sys, xml.etree.ElementTree as E\n"
        "r = E.parse(sys.argv[1]).getroot()\n"
        "t = [''.join(e.itertext()) for e in r.iter('{http://www.w3.org/2000/svg}text')]\n"
        "print(r.tag.split('}')[1], 'Ann - 13.01.1969.' in t, 'Physical' in t, "
        "len(list(r.iter('{http://www.w3.org/2000/svg}polyline'))) > 0)\n";
    EXPECT_EQ(Shell(py + " -c " + Quote(script) + " " + Quote(Path("chart.svg"))), "svg True True True\n");
  }
  if (Have("pdfinfo") && Have("pdftotext")) {
    const std::string info = Shell("pdfinfo " + Quote(Path("chart.pdf")));
    EXPECT_EQ(InfoField(info, "Pages"), "1") << info;
    EXPECT_EQ(InfoField(info, "Title"), kChartTitle) << info;
    EXPECT_EQ(InfoField(info, "Creator"), kChartCreator) << info;
    EXPECT_EQ(InfoField(info, "Page size"), "480 x 330 pts") << info;
    const std::string text = Shell("pdftotext " + Quote(Path("chart.pdf")) + " -");
    EXPECT_NE(text.find("Ann - 13.01.1969."), std::string::npos) << text;
    EXPECT_NE(text.find("Intellectual"), std::string::npos) << text;
  }
}

TEST_F(SavePrint, FullDiskSaysWhyAndKeepsTheOldFile) {
  ASSERT_TRUE(Save("old.png", TChartFileFormat::Png));
  const std::string before = ReadAll(Path("old.png"));
  // Larger than the limit below, so a file cut off at 1000 bytes could not pass for the old one.
  ASSERT_GT(before.size(), 2000u);
  {
    // A full disk: the write stops after 1000 bytes.
    TFileSizeLimit limit(1000);
    QString error;
    // A different format under the same name: if the old file were replaced, its bytes would
    // differ.
    EXPECT_FALSE(Save("old.png", TChartFileFormat::Svg, &error));
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_EQ(ReadAll(Path("old.png")), before);
  EXPECT_EQ(Files(), std::vector<std::string>{"old.png"});  // no temporary file left
}

// A folder closed to new names takes no new file, but a file of the user's
// in it is still written, in place, as GNU tools write it.
TEST_F(SavePrint, ReadOnlyFolderSaysWhyAndKeepsItsFilesWritable) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  ASSERT_TRUE(Save("old.png", TChartFileFormat::Png));
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  QString error;
  EXPECT_FALSE(SaveFileData(QString::fromStdString(Path("x.ics")), "data", error));
  EXPECT_NE(error.indexOf("Permission denied"), -1) << error.toStdString();
  EXPECT_NE(error.indexOf("x.ics"), -1) << error.toStdString();
  EXPECT_FALSE(fs::exists(Path("x.ics")));
  EXPECT_TRUE(SaveFileData(QString::fromStdString(Path("old.png")), "data", error)) << error.toStdString();
  EXPECT_EQ(ReadAll(Path("old.png")), "data");
  fs::permissions(dir, fs::perms::owner_all);
}

TEST_F(SavePrint, SaveAsDialogProposesAndAddsTheSuffix) {
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(QDir::tempPath());  // the dialog opens in Pictures, not here
  QString folder, proposed;
  WhenDialogShows([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(d, nullptr);
    folder = d->directory().absolutePath();
    proposed = d->findChild<QLineEdit*>("fileNameEdit")->text();
    EXPECT_GE(d->width(), 700);
    d->findChild<QLineEdit*>("fileNameEdit")->setText("typed");
    static_cast<QDialog*>(d)->accept();
  });
  EXPECT_TRUE(SaveChartAs(nullptr, chart, "Ann", QDate(2026, 12, 22), TChartFileFormat::Png));
  EXPECT_EQ(folder, QDir(QString::fromStdString(dir)).absolutePath());
  EXPECT_EQ(proposed, "Ann 2026-12-22.png");
  EXPECT_EQ(ReadAll(Path("typed.png")).rfind("\x89PNG", 0), 0u);

  // Another picture suffix typed: that format, no second suffix.
  WhenDialogShows([&](QWidget* w) {
    qobject_cast<QFileDialog*>(w)->findChild<QLineEdit*>("fileNameEdit")->setText("other.jpg");
    static_cast<QDialog*>(w)->accept();
  });
  EXPECT_TRUE(SaveChartAs(nullptr, chart, "Ann", QDate(2026, 12, 22), TChartFileFormat::Png));
  EXPECT_EQ(ReadAll(Path("other.jpg")).rfind("\xFF\xD8\xFF", 0), 0u);

  // A name the dialog took as having a suffix of its own: the file with the
  // suffix added exists, so Quellix asks; "No" leaves it alone.
  ASSERT_TRUE(Save("J. Smith.png", TChartFileFormat::Bmp));
  const std::string bmp = ReadAll(Path("J. Smith.png"));
  QString question;
  WhenDialogShows([&](QWidget* w) {
    qobject_cast<QFileDialog*>(w)->findChild<QLineEdit*>("fileNameEdit")->setText("J. Smith");
    WhenDialogShows([&](QWidget* box) {
      question = qobject_cast<QMessageBox*>(box)->text();
      qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
    });
    static_cast<QDialog*>(w)->accept();
  });
  EXPECT_FALSE(SaveChartAs(nullptr, chart, "Ann", QDate(2026, 12, 22), TChartFileFormat::Png));
  EXPECT_TRUE(question.startsWith("J. Smith.png already exists.")) << question.toStdString();
  EXPECT_EQ(ReadAll(Path("J. Smith.png")), bmp);

  WhenDialogShows([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  const auto before = Files();
  EXPECT_FALSE(SaveChartAs(nullptr, chart, "Ann", QDate(2026, 12, 22), TChartFileFormat::Png));
  EXPECT_EQ(Files(), before);
  QDir::setCurrent(cwd);
}

// The dialog is not held to Qt's own (a desktop's dialog serves where the
// platform theme has one; here Qt's stands in) and the filter the user picks
// decides the format of a name without a picture suffix, read when the
// dialog closes, as a native dialog reports it.
TEST_F(SavePrint, ChosenFilterDecidesTheFormat) {
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(dir));
  const struct {
    int filter;  // in the dialog's order: PNG, BMP, JPG, SVG, PDF
    bool told;   // the dialog signals the pick (Qt's does, a native one may not)
    const char* typed;
    const char* file;
    const char* magic;
  } cases[] = {
      {3, true, "drawing", "drawing.svg", "<?xml"},
      {4, true, "document", "document.pdf", "%PDF"},
      {1, false, "plain", "plain.bmp", "BM"},
      {2, false, "photo", "photo.jpg", "\xFF\xD8\xFF"},
      {4, true, "kept.png", "kept.png", "\x89PNG"},  // a picture suffix typed wins
      {3, false, "kept2.png", "kept2.png", "\x89PNG"},
  };
  for (const auto& c : cases) {
    bool forced = true;
    QString proposed;
    WhenDialogShows([&](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(d, nullptr);
      forced = d->testOption(QFileDialog::DontUseNativeDialog);
      auto* types = d->findChild<QComboBox*>("fileTypeCombo");
      ASSERT_NE(types, nullptr);
      types->setCurrentIndex(c.filter);
      if (c.told) {  // as the user's pick
        emit types->activated(c.filter);
        emit types->textActivated(types->currentText());
      }
      proposed = d->findChild<QLineEdit*>("fileNameEdit")->text();
      d->findChild<QLineEdit*>("fileNameEdit")->setText(c.typed);
      static_cast<QDialog*>(d)->accept();
    });
    EXPECT_TRUE(SaveChartAs(nullptr, chart, "Ann", QDate(2026, 12, 22), TChartFileFormat::Png)) << c.typed;
    EXPECT_FALSE(forced) << c.typed;
    // The proposed name follows a filter picked in the dialog.
    const char* const suffixes[] = {"png", "bmp", "jpg", "svg", "pdf"};
    if (c.told) {
      EXPECT_EQ(proposed, QString("Ann 2026-12-22.") + suffixes[c.filter]) << c.typed;
    }
    EXPECT_EQ(ReadAll(Path(c.file)).rfind(c.magic, 0), 0u) << c.file << " in " << ::testing::PrintToString(Files());
  }
  QDir::setCurrent(cwd);
}

// A PDF printer: a landscape page with the chart as vectors and text.
QPrinter& PdfPrinter(TPrintSetup& Setup, const std::string& File) {
  // The printer belongs to Setup, so the returned reference is good only as long as Setup lives.
  QPrinter& p = Setup.Printer();
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(QString::fromStdString(File));
  return p;
}

// Share of the pixels of a picture of the page that carry colour.
double ColouredShare(const std::string& Png) {
  QImage img(QString::fromStdString(Png));
  // A picture that cannot be read gives -1, which fails the black and white check as well as the
  // colour one.
  if (img.isNull()) return -1;
  int coloured = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      // Greys have equal channels and a spread of 0. A pixel counts only when its channels differ
      // by more than 40: (200, 150, 150) does, (200, 170, 170) does not.
      if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40)
        ++coloured;
    }
  return static_cast<double>(coloured) / (img.width() * img.height());
}

TEST_F(SavePrint, PrintedPageIsAVectorLandscapeChart) {
  TPrintSetup setup;
  EXPECT_EQ(setup.Printer().pageLayout().orientation(), QPageLayout::Landscape);
  for (const bool bw : {false, true}) {
    const std::string pdf = Path(bw ? "bw.pdf" : "colour.pdf");
    ASSERT_TRUE(PrintChart(chart, PdfPrinter(setup, pdf), bw));
    if (!Have("pdfinfo") || !Have("pdftotext") || !Have("pdfimages") || !Have("pdftoppm"))
      GTEST_SKIP() << "poppler-utils not installed";
    const std::string info = Shell("pdfinfo " + Quote(pdf));
    EXPECT_EQ(InfoField(info, "Pages"), "1") << info;
    EXPECT_EQ(InfoField(info, "Title"), kChartTitle) << info;
    EXPECT_EQ(InfoField(info, "Creator"), kChartCreator) << info;
    const std::string size = InfoField(info, "Page size");
    EXPECT_NE(size.find("(A4)"), std::string::npos) << info;
    double w = 0, h = 0;
    ASSERT_EQ(std::sscanf(size.c_str(), "%lf x %lf", &w, &h), 2) << info;
    EXPECT_GT(w, h);  // landscape
    const std::string text = Shell("pdftotext " + Quote(pdf) + " -");
    for (const char* want : {"Ann - 13.01.1969.", "Physical", "Sensitivity", "Intellectual", "22"})
      EXPECT_NE(text.find(want), std::string::npos) << want;
    // pdfimages lists a header of two lines and then one line per picture.
    const std::string images = Shell("pdfimages -list " + Quote(pdf));
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
    Shell("pdftoppm -r 40 -png -singlefile " + Quote(pdf) + " " + Quote(Path("page")));
    const double share = ColouredShare(Path("page.png"));
    if (bw)
      EXPECT_EQ(share, 0);
    else
      EXPECT_GT(share, 0.001);
  }
  // A PDF file that cannot be made: nothing printed, and it says so.
  EXPECT_FALSE(PrintChart(chart, PdfPrinter(setup, Path("no/such/folder/x.pdf")), false));
}

TEST_F(SavePrint, PreviewWindowShowsThePageAndPrintsIt) {
  TPrintSetup setup;
  QPrinter& printer = PdfPrinter(setup, Path("printed.pdf"));
  TFPrint w(nullptr, chart, printer, false);
  EXPECT_EQ(w.windowTitle(), "Print Preview");
  EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(w.PrintBtn->text(), "Print");
  EXPECT_EQ(w.CloseBtn->text(), "Close");
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(w.Preview->pageCount(), 1);
  // The height left over by the preview must be less than two button bars.
  EXPECT_GT(w.Preview->height(), w.height() - 2 * w.Panel1->height());  // the preview fills the rest
  EXPECT_FALSE(fs::exists(Path("printed.pdf")));                        // previewing prints nothing

  QString title;
  // Has to be set up before the button's handler runs, because that blocks in the print dialog
  // until it is accepted.
  WhenDialogShows([&](QWidget* d) {
    title = d->windowTitle();
    qobject_cast<QDialog*>(d)->accept();
  });
  w.PrintBtnClick();
  EXPECT_EQ(title, "Print");
  ASSERT_TRUE(fs::exists(Path("printed.pdf")));
  if (Have("pdftotext")) {
    EXPECT_NE(Shell("pdftotext " + Quote(Path("printed.pdf")) + " -").find("Ann - 13.01.1969."),
              std::string::npos);
  }
  QTest::mouseClick(w.CloseBtn, Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
}

// Holds only the settings. Each test makes its own window, so that it can first write the settings
// the window should start with.
class MainWindowPrint : public ::testing::Test {
 protected:
  quellix::testing::TConfigHome home;
};

// Save As and Export open in the folder they last wrote to, kept in the
// settings; else in Pictures (pictures) or Documents (calendars); else in
// the home folder; never in the folder the program started from.
TEST_F(SavePrint, SaveDialogsStartInTheFolderLastUsed) {
  const std::string pictures = dir + "/Pictures", documents = dir + "/Documents", other = dir + "/other";
  for (const std::string& d : {pictures, documents, other}) fs::create_directory(d);
  home.PutUserFolders(pictures, documents);
  const QString q = QString::fromStdString(other);
  const struct {
    const char* What;
    QString Stored;
    QStandardPaths::StandardLocation Fallback;
    std::string Expected;
  } cases[] = {
      {"a stored folder", q, QStandardPaths::PicturesLocation, other},
      {"nothing stored: Pictures", "", QStandardPaths::PicturesLocation, pictures},
      {"nothing stored: Documents", "", QStandardPaths::DocumentsLocation, documents},
      {"a stored folder gone", q + "/gone", QStandardPaths::DocumentsLocation, documents},
      {"a file, not a folder", QString::fromStdString(Path("file")), QStandardPaths::PicturesLocation,
       pictures},
  };
  std::ofstream(Path("file")) << "x";
  for (const auto& c : cases)
    EXPECT_EQ(StartFolder(c.Stored, c.Fallback).toStdString(), c.Expected) << c.What;
  home.PutUserFolders(dir + "/none", dir + "/none");
  EXPECT_EQ(StartFolder("", QStandardPaths::PicturesLocation), QDir::homePath());

  // Through the dialogs: the first save in Pictures; the folder saved to is
  // where the next one opens, and Export keeps a folder of its own.
  home.PutUserFolders(pictures, documents);
  TRegData reg;
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(other));
  std::vector<std::string> opened;
  const auto saveAs = [&](const std::string& Typed) {
    WhenDialogShows([&, Typed](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(d, nullptr);
      opened.push_back(d->directory().absolutePath().toStdString());
      d->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(Typed));
      static_cast<QDialog*>(d)->accept();
    });
    QString saved;
    EXPECT_TRUE(SaveChartAs(nullptr, chart, "Ann", QDate(2026, 12, 22), TChartFileFormat::Png, &reg, &saved));
    return saved.toStdString();
  };
  EXPECT_EQ(saveAs("first"), pictures + "/first.png");
  EXPECT_EQ(saveAs(documents + "/second"), documents + "/second.png");
  EXPECT_EQ(saveAs("third"), documents + "/third.png");
  EXPECT_EQ(opened, (std::vector<std::string>{pictures, pictures, documents}));
  EXPECT_EQ(reg.GetStr("SaveFolder"), documents);
  EXPECT_EQ(reg.GetStr("ExportFolder"), "");  // not written by Save As
  EXPECT_FALSE(fs::exists(other + "/first.png"));
  QDir::setCurrent(cwd);
}

TEST_F(MainWindowPrint, MenuItemsOpenPreviewAndSetup) {
  TFMain f;
  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  for (QAction* item : {f.BlackWhite1, f.Color1}) {
    QString title;
    bool bw = false;
    WhenDialogShows([&](QWidget* d) {
      title = d->windowTitle();
      // A dialog of another class gives a null cast and so false, not a crash.
      bw = qobject_cast<TFPrint*>(d) && qobject_cast<TFPrint*>(d)->BW();
      // Rejecting closes the preview without printing and lets the menu command return.
      qobject_cast<QDialog*>(d)->reject();
    });
    item->trigger();
    EXPECT_EQ(title, "Print Preview");
    EXPECT_EQ(bw, item == f.BlackWhite1);
  }
  QString title, ok;
  WhenDialogShows([&](QWidget* d) {
    title = d->windowTitle();
    if (auto* box = d->findChild<QDialogButtonBox*>()) ok = box->button(QDialogButtonBox::Ok)->text();
    qobject_cast<QDialog*>(d)->reject();
  });
  f.Print1->trigger();
  EXPECT_EQ(title, "Print Setup");
  EXPECT_EQ(ok, "OK");
  // The printer is kept with its choices for the next command.
  f.PrintSetup->Printer().setPageOrientation(QPageLayout::Portrait);
  // A new preview made by the next command must show the orientation just set, so it works with
  // the same printer.
  WhenDialogShows([&](QWidget* d) {
    EXPECT_EQ(qobject_cast<TFPrint*>(d)->Preview->orientation(), QPageLayout::Portrait);
    qobject_cast<QDialog*>(d)->reject();
  });
  f.Color1->trigger();
}

// A chart printed from the main window: the job is titled with the person
// and the window's dates, and what it came to stands in the status bar,
// a failure as well (after its message).
TEST_F(MainWindowPrint, ChartJobIsTitledAndItsOutcomeShownInTheStatusBar) {
  const std::string dir = quellix::testing::MakeScratchDir("chartjob");
  home.Put("\"LZName\"=\"Ann\"\n\"LBorn\"=dword:000b092d\n");  // 05.03.1980
  const std::function<QString(const QPrinter&)> keep = QueueProblem;
  TFMain f;
  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  const TChartState& shown = f.Applied();
  const QString dates =
      QString::fromStdString(DateText(shown.WindowStart) + " - " + DateText(shown.WindowStart + shown.Period - 1));
  const struct {
    const char* What;
    const char* Refusal;  // the queue's answer; empty: it takes the job
    const char* Status;   // how the status bar's text begins
  } cases[] = {
      {"a job handed over", "", "Sent to "},
      {"a queue that refuses jobs", "the queue refuses jobs", "The chart could not be printed on "},
  };
  for (const auto& c : cases) {
    const std::string pdf = dir + "/" + std::to_string(&c - cases) + ".pdf";
    PdfPrinter(*f.PrintSetup, pdf);
    const QString refusal = c.Refusal;
    QueueProblem = [refusal](const QPrinter&) { return refusal; };
    QString warning;
    WhenDialogShows([&](QWidget* d) {
      auto* preview = qobject_cast<TFPrint*>(d);
      ASSERT_NE(preview, nullptr);
      WhenDialogShows([&](QWidget* print) {
        if (!refusal.isEmpty()) {
          WhenDialogShows([&](QWidget* box) {
            warning = qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QDialog*>(box)->accept();
          });
        }
        qobject_cast<QDialog*>(print)->accept();
      });
      preview->PrintBtnClick();
      preview->reject();
    });
    f.Color1->trigger();
    const QString status = f.StatusBar1->SimpleText();
    EXPECT_TRUE(status.startsWith(c.Status)) << c.What << ": " << status.toStdString();
    EXPECT_TRUE(status.contains(QString::fromStdString(pdf))) << c.What << ": " << status.toStdString();
    if (refusal.isEmpty()) {
      EXPECT_TRUE(status.endsWith(": 1 page")) << status.toStdString();
      ASSERT_TRUE(fs::exists(pdf));
      if (Have("pdfinfo")) {
        EXPECT_EQ(InfoField(Shell("pdfinfo " + Quote(pdf)), "Title"), ("Quellix - Ann - " + dates).toStdString());
      }
    } else {
      EXPECT_EQ(warning, status) << c.What;
      EXPECT_TRUE(status.contains(refusal)) << c.What;
      EXPECT_FALSE(fs::exists(pdf)) << c.What;
    }
  }
  QueueProblem = keep;
  fs::remove_all(dir);
}

TEST_F(MainWindowPrint, ExportWritesACalendarOfTheCriticalDays) {
  const std::string dir = quellix::testing::MakeScratchDir("export");
  home.PutUserFolders(dir + "/none", dir);                                  // the export opens in Documents
  home.Put("\"LZName\"=\"Ann, \\\"A;B\\\"\"\n\"LBorn\"=dword:000b092d\n");  // 05.03.1980
  TFMain f;
  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  int shownDays = 0, maxDays = 0;
  QString proposed;
  WhenDialogShows([&](QWidget* w) {
    auto* in = qobject_cast<QInputDialog*>(w);
    ASSERT_NE(in, nullptr);
    shownDays = in->intValue();
    maxDays = in->intMaximum();
    in->setIntValue(60);
    WhenDialogShows([&](QWidget* r) {
      auto* reminder = qobject_cast<TFAlarm*>(r);
      ASSERT_NE(reminder, nullptr);
      EXPECT_TRUE(reminder->NoAlarm->isChecked());  // no alarm unless asked
      reminder->DaysBefore->setChecked(true);
      WhenDialogShows([&](QWidget* d) {
        proposed = d->findChild<QLineEdit*>("fileNameEdit")->text();
        d->findChild<QLineEdit*>("fileNameEdit")->setText("days");
        static_cast<QDialog*>(d)->accept();
      });
      reminder->accept();
    });
    in->accept();
  });
  f.ExportCriticalDays1->trigger();
  EXPECT_EQ(shownDays, 365);
  EXPECT_EQ(maxDays, kMaxExportDays);
  EXPECT_EQ(proposed, "Ann, \"A;B\" critical days " + QDate::currentDate().toString("yyyy-MM-dd") + ".ics");
  const std::string file = dir + "/days.ics";
  ASSERT_TRUE(fs::exists(file));
  const QDate today = QDate::currentDate();
  const std::int32_t first = DayCount(today.year(), today.month(), today.day());
  const auto days = CriticalDays(DayCount(1980, 3, 5), first, 60, {true, true, true});
  EXPECT_EQ(f.StatusBar1->SimpleText(), QString("Critical days exported: %1").arg(days.size()));
  EXPECT_EQ(f.Settings->GetStr("ExportFolder"), dir);  // where the next export opens

  if (const std::string py = Python("icalendar"); !py.empty()) {
    const std::string script =
        "import sys, icalendar, datetime\n"
        "c = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
        "assert str(c['VERSION']) == '2.0' and c['PRODID']\n"
        "for e in c.walk('VEVENT'):\n"
        "  s, t = e['DTSTART'].dt, e['DTEND'].dt\n"
        "  assert [a['ACTION'] for a in e.walk('VALARM')] == ['DISPLAY']\n"
        "  assert type(s) is datetime.date and t - s == datetime.timedelta(days=1)\n"
        "  print(s.isoformat(), str(e['SUMMARY']), e['UID'])\n";
    int status = -1;
    const std::string out = Shell(py + " -c " + Quote(script) + " " + Quote(file), &status);
    EXPECT_EQ(status, 0) << out;
    std::string expected;
    std::set<std::string> uids;
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) uids.insert(l.substr(l.rfind(' ') + 1));
    for (const TCriticalDay& d : days) {
      std::int32_t y, m, dd;
      DayCountToDate(d.Day, y, m, dd);
      QString names;
      for (std::size_t i = 0; i < d.Cycles.size(); ++i)
        names += QString(i ? ", " : "") + Cycles[d.Cycles[i]].Name;
      expected += QDate(y, m, dd).toString("yyyy-MM-dd").toStdString() + " Ann, \"A;B\": Critical day (" +
                  names.toStdString() + ")\n";
    }
    std::string withoutUids;
    std::istringstream again(out);
    for (std::string l; std::getline(again, l);) withoutUids += l.substr(0, l.rfind(' ')) + "\n";
    EXPECT_EQ(withoutUids, expected);
    EXPECT_EQ(uids.size(), days.size());
  }

  // A full disk: a message, and the calendar already there stays whole.
  const std::string before = ReadAll(file);
  QString message;
  WhenDialogShows([&](QWidget* w) {
    WhenDialogShows([&](QWidget* r) {
      WhenDialogShows([&](QWidget* d) {
        d->findChild<QLineEdit*>("fileNameEdit")->setText("days.ics");
        WhenDialogShows([&](QWidget* box) {
          // the file dialog's own question about replacing the file
          qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
        });
        static_cast<QDialog*>(d)->accept();
        WhenDialogShows([&](QWidget* box) {
          message = qobject_cast<QMessageBox*>(box)->text();
          qobject_cast<QMessageBox*>(box)->accept();
        });
      });
      static_cast<QDialog*>(r)->accept();
    });
    qobject_cast<QInputDialog*>(w)->accept();
  });
  {
    TFileSizeLimit limit(100);
    f.ExportCriticalDays1->trigger();
  }
  EXPECT_TRUE(message.startsWith("Cannot write the calendar")) << message.toStdString();
  EXPECT_EQ(ReadAll(file), before);
  fs::remove_all(dir);
}

}  // namespace
