#include "app/main.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "app/fcompat.h"
#include "app/fmanager.h"
#include "app/ftips.h"
#include "app/fvis.h"
#include "app/uHTMLHelp.h"
#include "app/uabout.h"
#include "app/uaccess.h"
#include "app/udate.h"
#include "app/ufirstframe.h"
#include "app/uhelpcontexts.h"
#include "app/upersons.h"
#include "app/uplannerpdf.h"
#include "app/uqdate.h"
#include "app/ureadout.h"
#include "app/ureportview.h"
#include "app/usaveas.h"
#include "app/usettingswrite.h"
#include "app/uversion.h"
#include "app/uwindowplace.h"
#include "pack/uutil.h"
#include "pack/uwpacker.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "platform/printjob.h"
#include "platform/shell.h"
#include "platform/viewer.h"
#include "plot/uspanel.h"

namespace quellix {

namespace {

// The chart keeps at least this height when the window is made small: its
// date and month labels stay whole.
constexpr int kMinChartHeight = 250;

// Design sizes are in pixels; ask for fonts by pixel height.
QFont PixelFont(const QString& Family, int Pixels, bool Bold = false) {
  QFont f(InstalledFamily(Family));
  f.setPixelSize(Pixels);
  f.setBold(Bold);
  return f;
}

QString Printf(const char* Format, int A, int B, int C) {
  char buf[64];
  std::snprintf(buf, sizeof buf, Format, A, B, C);
  return QString::fromLatin1(buf);
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, QPoint At) {
  auto* l = new QLabel(Text, Parent);
  l->setObjectName(Name);
  l->setFont(PixelFont("MS Sans Serif", 13));
  l->move(At);
  l->adjustSize();  // labels size themselves to their text
  return l;
}

TDateField* MakeDateField(QWidget* Parent, const char* Name, QRect R) {
  auto* d = new TDateField(Parent);
  d->setObjectName(Name);
  d->setGeometry(R);
  d->SetCalendarTitle(QCoreApplication::translate("quellix::TFMain", "Date"));
  return d;
}

}  // namespace

TFMain::TFMain(QWidget* Parent) : QWidget(Parent) {
  InstallFontSubstitutes();
  setObjectName("FMain");
  setWindowTitle("Quellix");
  setFont(PixelFont("MS Sans Serif", 11));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, p.color(QPalette::Disabled, QPalette::Text));  // the grey-text colour
  setPalette(p);
  SetHelpContext(this, HelpUnderstanding);
  resize(640, 440);
  BuildControls();
  BuildMenu();
  FormCreate();
  SetupUsability();
  MakeAccessible(*this);
  RestorePlace();
  qApp->installEventFilter(this);  // F1 help
}

TFMain::~TFMain() { FormDestroy(); }

void TFMain::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  GradientCaption1 = new TGradientCaption(this);
  GradientCaption1->setObjectName("GradientCaption1");
  GradientCaption1->SetCaption("Quellix");
  GradientCaption1->SetStartColor(Qt::red);
  GradientCaption1->setFont(PixelFont("MS Sans Serif", 13));
  layout->addWidget(GradientCaption1);

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  MainMenu1->setNativeMenuBar(false);
  SetReadableText(MainMenu1, palette().color(QPalette::Window));  // it stands on the window's grey
  layout->addWidget(MainMenu1);

  Panel2 = new TPanel(this);
  Panel2->setObjectName("Panel2");
  layout->addWidget(Panel2, 1);

  Panel1 = new TPanel(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(55);
  SetHelpContext(Panel1, HelpControls);
  layout->addWidget(Panel1);

  StatusBar1 = new TStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(true);
  StatusBar1->setAutoFillBackground(true);
  StatusBar1->setBackgroundRole(QPalette::Button);
  layout->addWidget(StatusBar1);

  // Two rows: the date fields and the seven-day buttons on top, at 4; the
  // lower row of buttons at 25, just below the 21-pixel date fields, so that
  // no button covers a field's last line.
  QWidget* b = Panel1;
  Button1 = MakeButton(b, "Button1", tr("Calculate"), {8, 6, 75, 43});
  Label1 = MakeLabel(b, "Label1", tr("Birth Date"), {88, 7});
  // Set Name ends where the birth-date field and Manager... begin (88 + 64 =
  // 152), so that it does not run under them.
  NameB = MakeButton(b, "NameB", tr("Set Name"), {88, 25, 64, 20});
  DateBorn = MakeDateField(b, "DateBorn", {152, 4, 89, 21});
  fpbut = MakeButton(b, "fpbut", tr("Manager..."), {152, 25, 89, 20});
  Label2 = MakeLabel(b, "Label2", tr("Start Date"), {248, 7});
  DateStart = MakeDateField(b, "DateStart", {312, 4, 89, 21});
  Current = MakeButton(b, "Current", tr("Set Today!"), {312, 25, 89, 20});
  // Each minus button ends where its plus button begins (404 + 48 = 452), so
  // that neither lies under the other.
  SevMin = MakeButton(b, "SevMin", tr("-7 Days"), {404, 4, 48, 20});
  SevPlus = MakeButton(b, "SevPlus", tr("+7 Days"), {452, 4, 53, 20});
  OneMinus = MakeButton(b, "OneMinus", tr("-1 Day"), {404, 25, 48, 20});
  OnePlus = MakeButton(b, "OnePlus", tr("+1 Day"), {452, 25, 53, 20});
  Label3 = MakeLabel(b, "Label3", tr("Period"), {512, 7});
  Period = new QLineEdit("30", b);
  Period->setObjectName("Period");
  Period->setGeometry(560, 4, 41, 21);
  Period->setReadOnly(true);
  UpDownPeriod = new TUpDown(b);
  UpDownPeriod->setObjectName("UpDownPeriod");
  UpDownPeriod->setGeometry(601, 4, 15, 21);
  UpDownPeriod->SetMin(10);
  UpDownPeriod->SetMax(60);
  UpDownPeriod->SetIncrement(5);
  UpDownPeriod->SetPosition(30);
  UpDownPeriod->SetWrap(false);
  UpDownPeriod->SetAssociate(Period);
  CustBut = MakeButton(b, "CustBut", tr("Customize"), {508, 25, 109, 20});
  QFont bold = CustBut->font();
  bold.setBold(true);
  CustBut->setFont(bold);

  connect(Button1, &QPushButton::clicked, this, &TFMain::Button1Click);
  connect(NameB, &QPushButton::clicked, this, &TFMain::NameBClick);
  connect(DateBorn, &TDateField::AcceptDate, this, &TFMain::DateBornAcceptDate);
  connect(fpbut, &QPushButton::clicked, this, &TFMain::fpbutClick);
  connect(DateStart, &TDateField::AcceptDate, this, &TFMain::DateStartAcceptDate);
  connect(Current, &QPushButton::clicked, this, &TFMain::CurrentClick);
  connect(SevMin, &QPushButton::clicked, this, &TFMain::SevMinClick);
  connect(SevPlus, &QPushButton::clicked, this, &TFMain::SevPlusClick);
  connect(OneMinus, &QPushButton::clicked, this, &TFMain::OneMinusClick);
  connect(OnePlus, &QPushButton::clicked, this, &TFMain::OnePlusClick);
  connect(UpDownPeriod, &TUpDown::MouseUp, this, &TFMain::UpDownPeriodMouseUp);
  connect(CustBut, &QPushButton::clicked, this, &TFMain::CustButClick);
}

void TFMain::BuildMenu() {
  auto item = [this](QMenu* menu, const char* name, const QString& text, void (TFMain::*handler)()) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (handler) connect(a, &QAction::triggered, this, handler);
    return a;
  };
  auto menu = [](QMenu* m, const char* name) {
    m->setObjectName(name);
    m->menuAction()->setObjectName(QString(name) + "Item");
    return m;
  };

  File1 = menu(MainMenu1->addMenu(tr("&File")), "File1");
  SaveAs1 = menu(File1->addMenu(tr("&Save As...")), "SaveAs1");
  PNG1 = SaveAs1->addAction("PNG");
  PNG1->setObjectName("PNG1");
  BMP1 = SaveAs1->addAction("BMP");
  BMP1->setObjectName("BMP1");
  JPG1 = SaveAs1->addAction("JPG");
  JPG1->setObjectName("JPG1");
  connect(PNG1, &QAction::triggered, this, [this] { SaveAs1Click("PNG"); });
  connect(BMP1, &QAction::triggered, this, [this] { SaveAs1Click("BMP"); });
  SVG1 = SaveAs1->addAction("SVG");
  SVG1->setObjectName("SVG1");
  PDF1 = SaveAs1->addAction("PDF");
  PDF1->setObjectName("PDF1");
  connect(JPG1, &QAction::triggered, this, [this] { SaveAs1Click("JPG"); });
  connect(SVG1, &QAction::triggered, this, [this] { SaveAs1Click("SVG"); });
  connect(PDF1, &QAction::triggered, this, [this] { SaveAs1Click("PDF"); });
  SaveAs1->setIcon(LazyThemeIcon("document-save-as"));
  File1->addSeparator();
  PrintPreview1 = menu(File1->addMenu(tr("Print...")), "PrintPreview1");
  BlackWhite1 = item(PrintPreview1, "BlackWhite1", tr("Black && White"), &TFMain::PrintPreview1Click);
  Color1 = item(PrintPreview1, "Color1", tr("Color"), &TFMain::PrintPreview1Click);
  PrintPreview1->setIcon(LazyThemeIcon("document-print-preview", "document-print"));
  Print1 = item(File1, "Print1", tr("Print Setup"), &TFMain::Print1Click);
  Print1->setIcon(LazyThemeIcon("document-page-setup", "document-properties"));
  PrintYearPlanner1 =
      item(File1, "PrintYearPlanner1", tr("Print Year Planner..."), &TFMain::PrintYearPlanner1Click);
  File1->addSeparator();
  Exit1 = item(File1, "Exit1", tr("E&xit"), &TFMain::Exit1Click);

  Edit1 = menu(MainMenu1->addMenu(tr("&Edit")), "Edit1");
  Copytoclipboard1 = item(Edit1, "Copytoclipboard1", tr("&Copy"), &TFMain::Copytoclipboard1Click);

  Biorhythm1 = menu(MainMenu1->addMenu(tr("&Biorhythm")), "Biorhythm1");
  New1 = item(Biorhythm1, "New1", tr("Display Report..."), &TFMain::New1Click);
  DisplayCompatibilityReport1 =
      item(Biorhythm1, "DisplayCompatibilityReport1", tr("Display Compatibility Report..."),
           &TFMain::DisplayCompatibilityReport1Click);
  ExportCriticalDays1 = item(Biorhythm1, "ExportCriticalDays1", tr("Export Critical Days..."),
                             &TFMain::ExportCriticalDays1Click);
  Biorhythm1->addSeparator();
  Customize1 = item(Biorhythm1, "Customize1", tr("&Customize"), &TFMain::CustButClick);
  MarkToday1 = item(Biorhythm1, "MarkToday1", tr("Mark Today"), &TFMain::MarkToday1Click);
  MarkToday1->setCheckable(true);

  Help1 = menu(MainMenu1->addMenu(tr("&Help")), "Help1");
  HowToUseHelp1 = item(Help1, "HowToUseHelp1", tr("How To Use Help"), &TFMain::HowToUseHelp1Click);
  BiorythmUnderstanging1 = item(Help1, "BiorythmUnderstanging1", tr("Biorhythm Understanding"),
                                &TFMain::BiorythmUnderstanging1Click);
  BiorythmUnderstanging1->setProperty("helpContext", 1000);
  Help1->addSeparator();
  Displaytipoftheday1 =
      item(Help1, "Displaytipoftheday1", tr("Display Tip Of The Day"), &TFMain::Displaytipoftheday1Click);
  Help1->addSeparator();
  VisitHomepage1 = item(Help1, "VisitHomepage1", tr("Visit Homepage"), &TFMain::VisitHomepage1Click);
  Help1->addSeparator();
  About1 = item(Help1, "About1", tr("&About"), &TFMain::About1Click);

  Maintenance1 = menu(MainMenu1->addMenu("Maintenance"), "Maintenance1");
  CreateHelp1 = item(Maintenance1, "CreateHelp1", "&Create Help", &TFMain::CreateHelp1Click);
  TestRun1 = item(Maintenance1, "TestRun1", "Test Run", &TFMain::TestRun1Click);
  Maintenance1->menuAction()->setVisible(false);

  Debug1 = menu(MainMenu1->addMenu("Debug"), "Debug1");
  DateTester1 = item(Debug1, "DateTester1", "Date Tester", &TFMain::DateTester1Click);
  Debug1->menuAction()->setVisible(false);
}

void TFMain::FormCreate() {
  TempFiles = std::make_unique<std::vector<std::string>>();
  PrintSetup = std::make_unique<TPrintSetup>();  // landscape, made at its first use
  // Opening the store makes its file: look for it first.
  FFirstStart = !QFileInfo::exists(QString::fromStdString(TRegData::SettingsFileName()));
  Settings = std::make_unique<TRegData>();
  PersonName = StoredName(Settings->GetStr("LZName")).value_or("");
  ShowTipsAtStart = true;
  if (Settings->GetInt("showtip") == 1) ShowTipsAtStart = false;

  QDate bornDate(1969, 1, 13);
  if (const std::optional<std::int32_t> born = GetBornDay(*Settings, "LBorn", "LBornDec31")) {
    // A number that reads as year 0 or below cannot be shown: keep the default.
    const QDate stored = QDateOf(*born);
    if (stored.isValid() && stored.year() >= DateBorn->minimumDate().year()) bornDate = stored;
  }
  DateBorn->setDate(bornDate);
  DateBorn->setToolTip(
      tr("Your own birth date, as day.month.year: the chart shows the biorhythms of whoever was born on it"));
  DateStart->setDate(QDate::currentDate());
  MarkToday1->setChecked(Settings->GetInt("MarkToday") == 1);

  const std::int32_t period = Settings->GetInt("Period");
  if (period > 0) UpDownPeriod->SetPosition(period);

  Chart = std::make_unique<TChart>(Panel2);
  // Focused by a click or by Tab: F1 over the chart asks for its help, the arrow keys step the day.
  Chart->Panel->setFocusPolicy(Qt::StrongFocus);
  Compare = std::make_unique<TBioCompare>(*Chart);
  for (std::int32_t k = 0; k < CycleCount; ++k) {
    const std::int32_t v = Settings->GetInt("B" + std::to_string(k));
    if (v == 1) Chart->Lines[k]->SetVisible(true);
    if (v == 2) Chart->Lines[k]->SetVisible(false);
  }
  Recalculate();
  if (FFirstStart) DateBorn->setFocus(Qt::OtherFocusReason);
}

// The stored place and size, brought onto the available area of the screen
// the window mostly lies on; maximised again when it was.
void TFMain::RestorePlace() {
  std::int32_t x = Settings->GetInt("XPos"), y = Settings->GetInt("YPos");
  if (x == -1 || y == -1) x = y = 0;
  std::int32_t w = Settings->GetInt("XW"), h = Settings->GetInt("YW");
  if (w < 0 || h < 0) {
    w = 640;
    h = 480;
  }
  FStoredPlace = {x, y, w, h};
  const QRect wanted(std::clamp(x, -32000, 32000), std::clamp(y, -32000, 32000), std::clamp(w, 1, 32000),
                     std::clamp(h, 1, 32000));
  QScreen* screen = QGuiApplication::primaryScreen();
  long long most = 0;
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect on = s->availableGeometry() & wanted;
    if (1LL * on.width() * on.height() > most) most = 1LL * on.width() * on.height(), screen = s;
  }
  // Wholly off every screen: from the top left corner, as for no stored place.
  if (most == 0) FStoredPlace.X = FStoredPlace.Y = 0;
  const QRect a = screen ? screen->availableGeometry() : QRect();
  layout()->activate();  // the least size the controls need
  FRestored = RestoreWindowPlace(FStoredPlace, {a.x(), a.y(), a.width(), a.height()},
                                 {0, 0, minimumWidth(), minimumHeight()});
  move(FRestored.Shown.X, FRestored.Shown.Y);
  resize(FRestored.Shown.W, FRestored.Shown.H);
  NotePlace();
  FRestored.Shown = {FNormalPlace.x(), FNormalPlace.y(), FNormalPlace.width(), FNormalPlace.height()};
  if (Settings->GetInt("Maximized") == 1) setWindowState(windowState() | Qt::WindowMaximized);
}

// Once the window manager has framed the window: the frame too is brought
// onto the screen (the restored size was the window's alone), as a part of
// the restore, so that a run that leaves the window alone still keeps the
// stored place.
void TFMain::FitFrameOnScreen() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen) || !screen()) return;
  const QRect f = frameGeometry();
  const int dw = f.width() - width(), dh = f.height() - height();
  if (dw <= 0 && dh <= 0) return;  // no frame, or none known
  const QRect a = screen()->availableGeometry();
  const TWindowRestore r =
      RestoreWindowPlace({f.x(), f.y(), f.width(), f.height()}, {a.x(), a.y(), a.width(), a.height()},
                         {0, 0, minimumWidth() + dw, minimumHeight() + dh});
  if (r.Shown == TPlace{f.x(), f.y(), f.width(), f.height()}) return;
  move(r.Shown.X, r.Shown.Y);
  resize(r.Shown.W - dw, r.Shown.H - dh);
  FRestored.Shown = {r.Shown.X, r.Shown.Y, r.Shown.W - dw, r.Shown.H - dh};
  FRestored.SizeCut = FRestored.SizeCut || r.SizeCut;
}

void TFMain::Recalculate() {
  std::vector<TShownPartner> partners;
  for (const TBioCompare::TPerson& p : Compare->Persons()) partners.push_back({p.Name, p.BornDay});
  FApplied = MakeChartState(DayCountOf(DateBorn->date()), DayCountOf(DateStart->date()), UpDownPeriod->Position(),
                            VisibleCycles(), PersonName, partners);
  StatusBar1->SetSimpleText(QString::fromStdString(StatusText(FApplied)));
  Chart->SetCaption(ChartCaption(FApplied));
  const QDate born = QDateOf(FApplied.Born), win = QDateOf(FApplied.WindowStart), start = QDateOf(FApplied.Selected);
  Compare->Compute(FApplied.WindowStart, FApplied.Period);
  Chart->SetMarkToday(MarkToday1->isChecked(), DayCountOf(QDate::currentDate()));
  Chart->Compute(born.year(), born.month(), born.day(), win.year(), win.month(), win.day(), FApplied.Period,
                 start.year(), start.month(), start.day());
  ShowSelectedDay();
  UpdateChartAccessible(*Chart, FApplied);
  DumpState();
}

TFMain::TComputed TFMain::LastComputed() const {
  return {QDateOf(FApplied.Born), QDateOf(FApplied.WindowStart), QDateOf(FApplied.Selected), FApplied.Period};
}

bool TFMain::ApplyTyped() {
  // Both fields are settled first, so a refusal in either runs nothing.
  const bool born = DateBorn->Take(), start = DateStart->Take();
  if (!born || !start) return false;
  if (DayCountOf(DateBorn->date()) != FApplied.Born || DayCountOf(DateStart->date()) != FApplied.Selected) Recalculate();
  return true;
}

// Test hook: with QUELLIX_DUMP_STATE=<path> in the environment, every
// recalculation (and resize) writes what the window shows to that file as name=value lines
// (field texts, status line, caption, window start, visible cycles, place and
// size, and where the main controls lie in the window), so scripts that drive the program can read it.
void TFMain::DumpState() const {
  const QString path = qEnvironmentVariable("QUELLIX_DUMP_STATE");
  if (path.isEmpty()) return;
  QString vis;
  for (std::int32_t k = 0; k < CycleCount; ++k) vis += Chart->Lines[k]->Visible() ? '1' : '0';
  QString s;
  s += "DateBorn=" + DateBorn->text() + "\n";
  s += "DateStart=" + DateStart->text() + "\n";
  s += "Period=" + Period->text() + "\n";
  s += "Status=" + StatusBar1->SimpleText() + "\n";
  s += "Readout=" + StatusBar1->SecondText() + "\n";
  s += "Caption=" + QString::fromStdString(Chart->Caption) + "\n";
  s += "WindowStart=" + QDateOf(FApplied.WindowStart).toString("dd.MM.yyyy") + "\n";
  s += "Visible=" + vis + "\n";
  s += "Viewer=" + ViewerModuleFile() + "\n";
  s += QString("Geometry=%1,%2,%3,%4\n").arg(x()).arg(y()).arg(width()).arg(height());
  s += QString("Maximized=%1\n").arg(isMaximized() ? 1 : 0);
  s += QString("MinimumSize=%1,%2\n").arg(minimumWidth()).arg(minimumHeight());
  s += "HelpFile=" + QString::fromStdString(FHelpFile) + "\n";
  for (const QWidget* c :
       std::initializer_list<const QWidget*>{Button1, DateBorn, DateStart, Current, SevMin, SevPlus, OneMinus,
                                             OnePlus, UpDownPeriod, CustBut}) {
    const QPoint at = c->mapTo(this, QPoint(0, 0));
    s += QString("Rect.%1=%2,%3,%4,%5\n")
             .arg(c->objectName())
             .arg(at.x())
             .arg(at.y())
             .arg(c->width())
             .arg(c->height());
  }
  const QPoint chartAt = Chart->Panel->mapTo(this, QPoint(0, 0));
  s += QString("Rect.Chart=%1,%2,%3,%4\n")
           .arg(chartAt.x())
           .arg(chartAt.y())
           .arg(Chart->Panel->width())
           .arg(Chart->Panel->height());
  s += QString("MarkToday=%1\n").arg(MarkToday1->isChecked() ? 1 : 0);
  QSaveFile f(path);
  if (f.open(QIODevice::WriteOnly)) {
    f.write(s.toUtf8());
    f.commit();
  }
}

void TFMain::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  NotePlace();
  if (Chart) DumpState();  // the controls have moved
}

void TFMain::FormActivate() {
  ShowTipOfTheDay(this, *Settings, ShowTipsAtStart, TipsShown);
  // The focus came back to the field with only its day selected.
  if (FFirstStart && !DateBorn->Pending()) AskForTheBirthDate();
}

// The Birth Date field focused with its whole text selected, so that what the
// user types replaces it; after the focus-in, which selects only the day.
void TFMain::AskForTheBirthDate() {
  QTimer::singleShot(0, this, [this] {
    DateBorn->setFocus(Qt::OtherFocusReason);
    DateBorn->selectAll();
  });
}

// The tip window is modal: it opens once the activation has been handled.
void TFMain::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::ActivationChange && isActiveWindow() && !FFrameFitted) {
    FFrameFitted = true;
    FitFrameOnScreen();
    // The first start asks for the user's own date: typing replaces the one
    // shown. After the focus-in, which selects only the day.
    if (FFirstStart) AskForTheBirthDate();
  }
  if (Event->type() == QEvent::ActivationChange && isActiveWindow() && ShowTipsAtStart && !TipsShown)
    // The tip waits for the chart's first frame: the window is on screen first.
    AfterFirstChartFrame([self = QPointer<TFMain>(this)] {
      if (self) self->FormActivate();
    });
}

void TFMain::moveEvent(QMoveEvent* Event) {
  QWidget::moveEvent(Event);
  NotePlace();
}

void TFMain::closeEvent(QCloseEvent* Event) {
  FormClose();
  Event->accept();
}

void TFMain::FormClose() {
  HtmlHelpA(this, FHelpFile, HH_CLOSE_ALL, 0);
  const QDate born = DateBorn->date();
  Settings->BeginUpdate();  // one atomic write of every value below
  SetBornDay(*Settings, "LBorn", "LBornDec31", DayCountOf(born));
  Settings->SetStr("LZName", PersonName);
  // A maximised window keeps its normal place and size, and says it is maximised.
  // A run that could not show the stored place keeps it unless the user
  // placed the window anew.
  NotePlace();
  const TPlace keep =
      PlaceToStore(FStoredPlace, FRestored,
                   {FNormalPlace.x(), FNormalPlace.y(), FNormalPlace.width(), FNormalPlace.height()},
                   QGuiApplication::platformName() != "wayland");
  Settings->SetInt("XPos", keep.X);
  Settings->SetInt("YPos", keep.Y);
  Settings->SetInt("XW", keep.W);
  Settings->SetInt("YW", keep.H);
  Settings->SetInt("Maximized", isMaximized() ? 1 : 0);
  Settings->SetInt("Period", UpDownPeriod->Position());
  for (std::int32_t k = 0; k < CycleCount; ++k)
    Settings->SetInt("B" + std::to_string(k), Chart->Lines[k]->Visible() ? 1 : 2);
  Settings->SetInt("MarkToday", MarkToday1->isChecked() ? 1 : 2);
  if (!Settings->EndUpdate()) SettingsWritten(this, *Settings, TGiveUp::CloseWithoutSaving);
  DumpState();
}

void TFMain::FormDestroy() {
  Settings.reset();
  if (TempFiles)
    for (const std::string& f : *TempFiles) QFile::remove(QString::fromStdString(f));
  TempFiles.reset();
  Compare.reset();
  Chart.reset();
}

void TFMain::Button1Click() {
  if (ApplyTyped()) Recalculate();
}

void TFMain::DateBornAcceptDate(QDate Date) {
  DateBorn->setDate(Date);
  Recalculate();
}

void TFMain::DateStartAcceptDate(QDate Date) {
  DateStart->setDate(Date);
  Recalculate();
}

void TFMain::UpDownPeriodMouseUp() { Recalculate(); }

void TFMain::ShiftStart(std::int64_t Days) {
  DateStart->setDate(DateStart->date().addDays(Days));
  Recalculate();
}

void TFMain::SevMinClick() { ShiftStart(-7); }

void TFMain::SevPlusClick() { ShiftStart(7); }

void TFMain::OneMinusClick() { ShiftStart(-1); }

void TFMain::OnePlusClick() { ShiftStart(1); }

void TFMain::CurrentClick() {
  DateStart->setDate(QDate::currentDate());
  Recalculate();
}

void TFMain::CustButClick() {
  Tbvis vis(this);
  vis.CycleLines = &Chart->Lines;
  vis.exec();
  Recalculate();  // the applied state keeps the visible cycles
}

void TFMain::MarkToday1Click() { Recalculate(); }

void TFMain::ChartMouseDown(int X, int Y) {
  // The legend's rows as the window shows them: a picture made for a file
  // or the printer may have painted it at another size since.
  Chart->Panel->Redraw();
  const TPoint at = Chart->Panel->ToDrawingArea(X, Y);
  const std::int32_t entry = Chart->Legend->EntryAt(at.X, at.Y);
  if (entry >= 0) {
    const auto k = static_cast<std::size_t>(entry);
    if (k < Chart->Lines.size() && Chart->Legend->Lines[k] == Chart->Lines[k]) {
      Chart->Lines[k]->SetVisible(!Chart->Lines[k]->Visible());
      Recalculate();  // the applied state keeps the visible cycles
    }
    return;
  }
  if (Chart->Legend->InBox(at.X, at.Y) || !(Chart->Panel->Mapping().XScale > 0)) return;
  const TDayColumn c = DayColumnAt(*Chart->Panel, FApplied.Period, X);
  DateStartAcceptDate(QDateOf(FApplied.WindowStart + c.Day));
}

bool TFMain::ChartKeyDown(int Key, Qt::KeyboardModifiers Modifiers) {
  const bool shift = (Modifiers & ~Qt::KeypadModifier) == Qt::ShiftModifier;
  const bool plain = (Modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (Key == Qt::Key_Left && (plain || shift)) {
    shift ? SevMinClick() : OneMinusClick();
  } else if (Key == Qt::Key_Right && (plain || shift)) {
    shift ? SevPlusClick() : OnePlusClick();
  } else if (Key == Qt::Key_Home && plain) {
    CurrentClick();
  } else {
    return false;
  }
  return true;
}

// Sets the name shown with the birth date.
void TFMain::NameBClick() {
  QInputDialog d(this, Qt::Tool);
  d.setWindowTitle(tr("Please Enter Name:"));
  SetHelpContext(&d, HelpControls);
  d.setInputMode(QInputDialog::TextInput);
  // The title asks for the name: no prompt line of Qt's own above the edit.
  d.setLabelText(QString());
  for (QLabel* l : d.findChildren<QLabel*>()) l->hide();
  for (QLineEdit* e : d.findChildren<QLineEdit*>()) e->setAccessibleName("Name");  // no label to read
  d.setTextValue(QString::fromStdString(PersonName));
  d.setOkButtonText(tr("Ok"));
  d.setCancelButtonText(tr("Cancel"));
  d.resize(std::max(d.sizeHint().width(), 260), d.sizeHint().height());
  // A name the settings could not keep is refused, and the dialog comes
  // back with it to be mended. An empty name shows the birth date alone.
  std::string name;
  for (;;) {
    if (d.exec() != QDialog::Accepted) return;
    name = d.textValue().trimmed().toStdString();
    const std::optional<std::string> why = name.empty() ? std::nullopt : NameProblem(name);
    if (!why) break;
    ShowFailure(this, "Quellix", NameB->text() + ": " + QString::fromStdString(*why));
  }
  PersonName = name;
  Recalculate();
}

// The birth-date manager; a person used there becomes the chart's person.
void TFMain::fpbutClick() {
  RunManager(
      this, *Settings, *Chart, *Compare,
      [this](const TPerson& P) {
        PersonName = P.Name;
        DateBorn->setDate(QDateOf(P.Born));
        Recalculate();
      },
      [this] { Recalculate(); });  // the persons compared are part of the chart shown, and of its readout
  Recalculate();
}

void TFMain::Exit1Click() { close(); }

QImage TFMain::ChartPicture() const { return Chart->Panel->grab().toImage(); }

// Saves the current chart as a picture of the chosen format.
void TFMain::SaveAs1Click(const char* Format) {
  if (!ApplyTyped()) return;
  TChartFileFormat f = TChartFileFormat::Png;
  ChartFileFormatOf(QString::fromLatin1(Format), f);
  QString saved;
  if (SaveChartAs(this, *Chart, FApplied.Name, QDateOf(FApplied.Selected), f, Settings.get(), &saved))
    StatusBar1->SetSimpleText(tr("Saved %1").arg(QFileInfo(saved).fileName()));
}

// Shows the page as it will print; the first item prints in black and white.
void TFMain::PrintPreview1Click() {
  if (!ApplyTyped()) return;
  TFPrint preview(this, *Chart, PrintSetup->Printer(), sender() == BlackWhite1);
  preview.DocName = JobTitle(QString::fromStdString(FApplied.Name),
                             QString::fromStdString(DateText(FApplied.WindowStart) + " - " +
                                                    DateText(FApplied.WindowStart + FApplied.Period - 1)));
  SetHelpContext(&preview, HelpPrinting);
  preview.exec();
  if (!preview.LastPrint.isEmpty()) StatusBar1->SetSimpleText(preview.LastPrint);
}

void TFMain::Print1Click() { PrintSetup->ShowSetup(this); }

std::array<bool, CycleCount> TFMain::VisibleCycles() const {
  std::array<bool, CycleCount> shown{};
  for (std::int32_t k = 0; k < CycleCount; ++k) shown[static_cast<std::size_t>(k)] = Chart->Lines[k]->Visible();
  return shown;
}

// Writes the critical days from the start date on as a calendar file.
void TFMain::ExportCriticalDays1Click() {
  if (!ApplyTyped()) return;
  const TExportRequest r{FApplied.Name, QDateOf(FApplied.Born), QDateOf(FApplied.Selected), FApplied.Visible};
  const int n = ExportCriticalDays(this, r, Settings.get());
  if (n >= 0) StatusBar1->SetSimpleText(tr("Critical days exported: %1").arg(n));
}

// The year of the start date, twelve months on one page.
void TFMain::PrintYearPlanner1Click() {
  if (!ApplyTyped()) return;
  PrintYearPlanner(this, PrintSetup->Printer(), FApplied.Born, QDateOf(FApplied.Selected).year(), FApplied.Name,
                   FApplied.Visible);
}

// Places the current chart on the clipboard.
void TFMain::Copytoclipboard1Click() {
  if (!ApplyTyped()) return;
  QApplication::clipboard()->setImage(ChartPicture());
  StatusBar1->SetSimpleText(tr("Copied the chart"));
}

// The period report: the period's days from the start date.
void TFMain::New1Click() {
  if (!ApplyTyped()) return;
  ShowPeriodReport(this, FApplied.Name, FApplied.Born, FApplied.Selected, FApplied.Period, FApplied.Visible);
}

// The compatibility report of the person against a partner asked for.
void TFMain::DisplayCompatibilityReport1Click() {
  if (!ApplyTyped()) return;
  TFCompat d(this, LoadPersons(*Settings), QDateOf(FApplied.Born));
  if (d.exec() != QDialog::Accepted) return;
  ShowCompatibilityReport(this, FApplied.Name, FApplied.Born, d.PartnerName(), d.PartnerDay());
}


void TFMain::HowToUseHelp1Click() { WinHelpA(this, FHelpFile, HELP_HELPONHELP, 0); }

void TFMain::BiorythmUnderstanging1Click() { HtmlHelpA(this, FHelpFile, HH_HELP_CONTEXT, 1000); }

bool TFMain::FormHelp(std::uint16_t, std::intptr_t Data) {
  HtmlHelpA(this, FHelpFile, HH_HELP_CONTEXT,
            static_cast<std::uintptr_t>(Data ? Data : HelpUnderstanding));
  return true;
}

int TFMain::HelpContextFor(const QWidget* Focus) const {
  // This window, one of its menus, or a dialog it (or one of its dialogs)
  // opened; not the help and report windows, which are its own.
  bool ours = false;
  for (const QWidget* p = Focus; p && !ours; p = p->parentWidget()) ours = p == this;
  const QWidget* w = Focus ? Focus->window() : nullptr;
  if (!ours || (w != this && !qobject_cast<const QMenu*>(w) && !qobject_cast<const QDialog*>(w))) return 0;
  return HelpContextOf(Focus);
}

// F1 anywhere in the window, its open menus and its dialogs included, asks
// for the help context of the control under the keyboard (its nearest
// parent with one).
// Taken before any shortcut, so F1 always means help here.
bool TFMain::eventFilter(QObject* Watched, QEvent* Event) {
  if (Chart && Watched == Chart->Panel) {
    if (Event->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(Event);
      if (m->button() == Qt::LeftButton) {
        ChartMouseDown(m->position().toPoint().x(), m->position().toPoint().y());
        return true;
      }
    } else if (Event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(Event);
      if (ChartKeyDown(k->key(), k->modifiers())) return true;
    }
  }
  const bool key = Event->type() == QEvent::KeyPress || Event->type() == QEvent::ShortcutOverride;
  if (!key || static_cast<QKeyEvent*>(Event)->key() != Qt::Key_F1 || !Watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(Watched);
  const int context = HelpContextFor(w);
  if (!context) return false;
  Event->accept();
  if (Event->type() == QEvent::ShortcutOverride) return true;  // the key press follows
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  // From a dialog the help window is the dialog's, so that a modal dialog
  // leaves it usable.
  QWidget* caller = qobject_cast<QMenu*>(w->window()) ? this : w->window();
  HtmlHelpA(caller, FHelpFile, HH_HELP_CONTEXT, static_cast<std::uintptr_t>(context));
  return true;
}

void TFMain::Displaytipoftheday1Click() {
  TipsShown = false;
  ShowTipsAtStart = true;
  FormActivate();
}

void TFMain::VisitHomepage1Click() {
  if (!TUtils::ShellOpen(HomepageAddress, false))
    ShowMessage(
        tr("No web browser is set up to open the Quellix homepage. Please visit %1 in your web browser.")
            .arg(HomepageAddress)
            .toStdString());
}

void TFMain::About1Click() { ShowAbout(this); }
// Maintenance: rebuilds the packs of the working folder from the folders
// there, each with its own message, then starts the folder's batch file.
void TFMain::CreateHelp1Click() {
  TWWWPackCreator Creator;
  Creator.CreatePack("biohelp.pwh", "biohelp");
  Creator.CreatePack("bioabout.pwh", "bioabout");
  Creator.CreatePack("report.pwh", "report");
  TUtils::ShellOpen("0rc.bat", false);
}

// Maintenance: unpacks the help pack of the working folder into a fixed
// folder, kept inside the user's private temporary folder.
void TFMain::TestRun1Click() {
  TWWWPackCreator Creator;
  Creator.ExtractPackFile(TUtils::TempFolder() + "biohelp", "biohelp.pwh");
}

QString TFMain::DateTesterText() {
  std::int32_t y, m, d;
  DayNumberToDate(DayNumber(1979, 1, 31), y, m, d);
  return Printf("%d.%d.%d", y, m, d);
}

void TFMain::DateTester1Click() { QMessageBox::information(this, "Quellix", DateTesterText()); }

// ---- keyboard, status readout, window limits

void TFMain::NotePlace() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  FNormalPlace = QRect(x(), y(), width(), height());
}

void TFMain::SetupUsability() {
  // Enter in a date field recalculates, as Calculate does; a date that does
  // not exist is refused there and when the field is left.
  connect(DateBorn, &TDateField::EnterPressed, this, &TFMain::Recalculate);
  connect(DateStart, &TDateField::EnterPressed, this, &TFMain::Recalculate);
  connect(DateBorn, &TDateField::DateRefused, this, [this](const QString& M) { RefuseDate(Label1->text(), M); },
          Qt::QueuedConnection);
  connect(DateStart, &TDateField::DateRefused, this, [this](const QString& M) { RefuseDate(Label2->text(), M); },
          Qt::QueuedConnection);
  connect(DateBorn, &TDateField::Edited, this, &TFMain::ShowSelectedDay);
  connect(DateStart, &TDateField::Edited, this, &TFMain::ShowSelectedDay);
  // Keys and the wheel on the period recalculate at once, like the spinner's arrows.
  connect(UpDownPeriod, &TUpDown::Stepped, this, &TFMain::Recalculate);
  for (QPushButton* b : Panel1->findChildren<QPushButton*>()) ClickOnEnter(b);

  // Tab goes along the bar: each column's field, then the buttons under it;
  // then the chart, whose keys step the day.
  const QList<QWidget*> order = {Button1, DateBorn, NameB,   fpbut,  DateStart, Current,      SevMin,
                                 SevPlus, OneMinus, OnePlus, Period, CustBut,   Chart->Panel};
  for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

  PNG1->setShortcut(QKeySequence::Save);
  Color1->setShortcut(QKeySequence::Print);
  Copytoclipboard1->setShortcut(QKeySequence::Copy);
  Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));  // not every desktop names one
  // F1 is the window's help request; the menu names the key, which works
  // from the item only while the menu is open.
  BiorythmUnderstanging1->setShortcut(QKeySequence::HelpContents);
  BiorythmUnderstanging1->setShortcutContext(Qt::WidgetShortcut);

  // No narrower than the bar of controls, and room for the chart.
  int right = 0;
  for (const QWidget* c : Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    right = std::max(right, c->geometry().right() + 1);
  Panel1->setMinimumWidth(right + 2 * Panel1->frameWidth() + 2);
  Panel2->setMinimumHeight(kMinChartHeight);

  InstallDayTips(*Chart, FApplied);
}

void TFMain::ShowSelectedDay() {
  if (!Chart) return;
  const auto shows = [](const TDateField* F, std::int32_t Day) {
    return F->text() == QDateOf(Day).toString(F->displayFormat());
  };
  QString pending;
  if (!shows(DateBorn, FApplied.Born)) pending = Label1->text() + " " + DateBorn->text();
  if (!shows(DateStart, FApplied.Selected))
    pending += (pending.isEmpty() ? "" : tr(" and ")) + Label2->text() + " " + DateStart->text();
  if (!pending.isEmpty())
    StatusBar1->SetSecondText(pending + tr(" not shown yet: Calculate or Enter applies it"));
  else
    StatusBar1->SetSecondText(SelectedDayText(*Chart, FApplied));
}

void TFMain::RefuseDate(const QString& Field, const QString& Message) {
  ShowFailure(this, "Quellix", Field + ": " + Message);
  ShowSelectedDay();
}

}  // namespace quellix
