/*
 * Unpacks a list of tips from a resource through a temporary file and shows one line at a time in
 * a fixed-size dialog. The constructor builds the controls and then loads the list, so the list
 * and the current index are ready before the first show. Showing or activating the window puts the
 * current line in the label, and Next moves the index. An empty list means that unpacking failed,
 * and the label then keeps its text. ShowTipOfTheDay runs the dialog and carries its check box
 * from and to the stored setting.
 */
#include "app/ftips.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "app/uhelpcontexts.h"
#include "app/uregdata.h"
#include "app/usettingswrite.h"
#include "pack/uutil.h"
#include "platform/controls.h"

namespace quellix {

namespace {

// The tip area's fixed cream ground and the text drawn on it, which must not
// follow a dark palette's light text.
const QColor TipColor(255, 255, 225);
const QColor TipTextColor(0, 0, 0);

// Parent owns the panel. An untinted one lets its parent's ground show through; a tinted one must
// fill its own background, or the palette's Window colour would not be painted. Labels placed
// inside inherit the palette.
QFrame* MakePanel(QWidget* Parent, const char* Name, QRect R, bool Tinted) {
  auto* p = new QFrame(Parent);
  p->setObjectName(Name);
  p->setGeometry(R);
  p->setFrameStyle(QFrame::NoFrame);
  if (Tinted) {
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, TipColor);
    for (QPalette::ColorRole text : {QPalette::WindowText, QPalette::Text}) pal.setColor(text, TipTextColor);
    p->setPalette(pal);
  }
  return p;
}

// The window's picture, 65 x 55 on a transparent ground: a lit bulb.
QPixmap BulbPicture() {
  QPixmap pm(65, 55);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(32.5, 21);
  p.setPen(QPen(QColor(230, 170, 0), 1.5, Qt::SolidLine, Qt::RoundCap));
  for (int k = 0; k < 7; ++k) {  // rays above and beside the glass
    // Angles run clockwise here, as y grows downwards: 200 degrees for the first ray, about 270
    // (straight up) for k = 3 and about 340 for the last.
    const double a = (200 + 23.3 * k) * 3.14159265358979 / 180;
    p.drawLine(c + QPointF(17 * std::cos(a), 17 * std::sin(a)), c + QPointF(23 * std::cos(a), 23 * std::sin(a)));
  }
  QPainterPath glass;
  glass.moveTo(27, 38);
  glass.cubicTo(27, 31, 20, 28, 20, 20);
  // From the left edge (180 degrees) a sweep of -180 goes clockwise over the top to the right
  // edge; a positive sweep would cut through the bottom.
  glass.arcTo(QRectF(20, 8, 25, 25), 180, -180);
  glass.cubicTo(45, 28, 38, 31, 38, 38);
  glass.closeSubpath();
  QRadialGradient light(c - QPointF(3, 4), 16);
  light.setColorAt(0, QColor(255, 255, 200));
  light.setColorAt(1, QColor(255, 215, 40));
  p.setBrush(light);
  p.setPen(QPen(QColor(150, 110, 0), 1.2));
  p.drawPath(glass);
  p.setPen(QPen(QColor(190, 120, 0), 1));
  p.drawLine(QPointF(30, 38), QPointF(31, 26));  // filament
  p.drawLine(QPointF(35, 38), QPointF(34, 26));
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(QColor(170, 170, 170));
  for (int k = 0; k < 3; ++k) p.drawRoundedRect(QRectF(27, 39 + 4 * k, 11, 4), 1.5, 1.5);  // base
  p.setBrush(QColor(90, 90, 90));
  p.drawEllipse(QRectF(30, 50, 5, 3));
  return pm;
}

}  // namespace

Ttips::Ttips(QWidget* Owner, const std::string& ResourceName) : QDialog(Owner) {
  setObjectName("tips");
  SetHelpContext(this, HelpTips);
  setWindowTitle(tr("Tip of the Day"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(359, 245);
  // The main window's face; windows do not take their owner's font.
  QFont face("MS Sans Serif");
  face.setPixelSize(11);
  setFont(face);

  Panel1 = MakePanel(this, "Panel1", {0, 215, 359, 30}, false);
  CheckBox1 = new QCheckBox(tr("Show tips at startup"), Panel1);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setGeometry(8, 8, 337, 17);
  // Stands when the stored setting is neither 1 nor 2.
  CheckBox1->setChecked(true);
  Panel2 = MakePanel(this, "Panel2", {0, 0, 359, 215}, false);
  // Panel3 keeps a border of 4 around the tip area.
  Panel3 = MakePanel(Panel2, "Panel3", {0, 0, 256, 215}, false);
  Panel4 = MakePanel(Panel3, "Panel4", {4, 4, 248, 207}, true);
  Panel4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel4->setLineWidth(2);
  // The offset of 2 clears Panel4's frame: 248 - 2 * 2 = 244 wide, and the heights 55 + 148 fill
  // 207 - 2 * 2 = 203.
  Panel5 = MakePanel(Panel4, "Panel5", {2, 2, 244, 55}, true);
  Image1 = new QLabel(Panel5);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 65, 55);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setPixmap(BulbPicture());
  Label1 = new QLabel(tr("Did you know..."), Panel5);
  Label1->setObjectName("Label1");
  Label1->setGeometry(65, 0, 244 - 65, 55);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  // Panel6 keeps a border of 20 around the tip's text.
  Panel6 = MakePanel(Panel4, "Panel6", {2, 57, 244, 148}, true);
  tiptext = new QLabel("tiptext", Panel6);
  tiptext->setObjectName("tiptext");
  tiptext->setGeometry(20, 20, 244 - 40, 148 - 40);
  tiptext->setWordWrap(true);
  tiptext->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Characters that look like markup stay literal in a tip.
  tiptext->setTextFormat(Qt::PlainText);
  Button1 = MakeButton(Panel2, "Button1", tr("Next"), {272, 32, 75, 25});
  Button2 = MakeButton(Panel2, "Button2", tr("Close"), {272, 64, 75, 25});
  connect(Button1, &QPushButton::clicked, this, &Ttips::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &Ttips::Button2Click);
  FormCreate(ResourceName);
}

Ttips::~Ttips() { FormDestroy(); }

void Ttips::FormCreate(const std::string& ResourceName) {
  // Made before anything can fail, since the other methods dereference Tips without a null test.
  Tips = std::make_unique<std::vector<std::string>>();
  std::string path;
  try {
    // Without the tips (no resource, a temporary folder that takes no file)
    // the window still opens, with its design text.
    path = TUtils::SaveResourceToTempFile(ResourceName, "tips.txt");
  } catch (const std::exception&) {
    return;
  }
  // ReadTipLines leaves the list alone when the file cannot be opened; this one blank line then
  // keeps index 0 valid.
  Tips->emplace_back();
  ReadTipLines(path, *Tips);
  const auto now = std::chrono::system_clock::now().time_since_epoch().count();
  TipIndex = FirstTipIndex(static_cast<std::int32_t>(Tips->size()), static_cast<std::uint32_t>(now));
  std::remove(path.c_str());
}

// Runs on show and again on each activation, so it only displays TipIndex and never advances it.
void Ttips::FormActivate() {
  if (Tips->empty()) return;
  tiptext->setText(QString::fromStdString((*Tips)[static_cast<std::size_t>(TipIndex)]));
  Button2->setFocus();
}

void Ttips::FormDestroy() { Tips.reset(); }

void Ttips::Button1Click() {
  if (Tips->empty()) return;
  TipIndex = NextTipIndex(TipIndex, static_cast<std::int32_t>(Tips->size()));
  tiptext->setText(QString::fromStdString((*Tips)[static_cast<std::size_t>(TipIndex)]));
}

void Ttips::Button2Click() { close(); }

void Ttips::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FormActivate();
}

void Ttips::changeEvent(QEvent* Event) {
  QDialog::changeEvent(Event);
  // The event comes on losing activation too; only gaining it refreshes the tip.
  if (Event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void ReadTipLines(const std::string& Path, std::vector<std::string>& Tips) {
  // Binary mode keeps CR and LF as they are in the file, for the loop below to tell apart.
  std::ifstream in(Path, std::ios::binary);
  if (!in) return;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return;
  Tips.clear();
  std::size_t at = 0;
  // "A\r\nB" gives "A", moves at from 1 to 3, then gives "B". A break at the very end adds no
  // blank line, while blank lines in between are kept.
  do {  // at least one line, as a read loop that stops at the end of the file
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    Tips.push_back(text.substr(at, end - at));
    at = end;
    if (at < text.size()) at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
  } while (at < text.size());
}

std::int32_t FirstTipIndex(std::int32_t Count, std::uint32_t Seed) {
  // With Count 1 the upper bound below would be -1, under the lower one, which the distribution
  // does not allow.
  if (Count <= 1) return 0;
  std::mt19937 rng(Seed);
  // Both bounds are inclusive: Count 5 draws from 0 to 3, and Count 2 gives 0.
  return std::uniform_int_distribution<std::int32_t>(0, Count - 2)(rng);
}

std::int32_t NextTipIndex(std::int32_t Index, std::int32_t Count) {
  // With Count 5, index 3 goes to 4 and 4 goes back to 0, so Next does reach the last line that
  // FirstTipIndex leaves out.
  return Count <= 0 || Index + 1 >= Count ? 0 : Index + 1;
}

void ShowTipOfTheDay(QWidget* Owner, TRegData& Settings, bool& ShowTipsAtStart, bool& TipsShown) {
  if (!ShowTipsAtStart || TipsShown) return;
  // Set before the modal loop, during which the owner can be activated again and would otherwise
  // ask for a second tip window.
  TipsShown = true;
  Ttips tips(Owner);
  const std::int32_t v = Settings.GetInt("showtip");
  if (v == 1) tips.CheckBox1->setChecked(false);
  if (v == 2) tips.CheckBox1->setChecked(true);
  tips.exec();
  // Stored however the window was closed, as the result of exec is not looked at. ShowTipsAtStart
  // itself stays unchanged.
  if (!Settings.SetInt("showtip", tips.CheckBox1->isChecked() ? 2 : 1))
    SettingsWritten(Owner, Settings, TGiveUp::DontSave);
}

}  // namespace quellix
