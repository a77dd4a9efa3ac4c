#include "platform/controls.h"

#include <QStyle>

#include <QAbstractButton>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMessageBox>
#include <QBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace quellix {

TPanel::TPanel(QWidget* Parent) : QFrame(Parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
}

namespace {

// A label that cuts a text too long for it at the end with an ellipsis, so
// its start (the readout's date) always shows; the whole text is its tip.
//
// Its width is never asked for (the bar gives it what is left), so its size
// hints do not measure the text: a new readout at every day step then costs
// the bar no new layout. The height is the label's own for one line.
class TElidingLabel : public QLabel {
 public:
  using QLabel::QLabel;
  QSize sizeHint() const override { return LineHint(); }
  QSize minimumSizeHint() const override { return LineHint(); }

 protected:
  void changeEvent(QEvent* Event) override {
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange ||
        Event->type() == QEvent::ContentsRectChange)
      FLineHint = QSize();
    QLabel::changeEvent(Event);
  }
  QSize LineHint() const {
    if (!FLineHint.isValid()) {
      QLabel line(QStringLiteral("0"));
      line.setFont(font());
      line.setContentsMargins(contentsMargins());
      line.setMargin(margin());
      line.setIndent(indent());
      line.setFrameStyle(frameStyle());
      line.setLineWidth(lineWidth());
      FLineHint = QSize(0, line.sizeHint().height());
    }
    return FLineHint;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect r = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
  }

 private:
  mutable QSize FLineHint;
};

}  // namespace

TStatusBar::TStatusBar(QWidget* Parent)
    : QStatusBar(Parent), FLabel(new QLabel(this)), FSecond(new TElidingLabel(this)) {
  FLabel->setObjectName(QStringLiteral("SimplePanel"));
  FLabel->setTextFormat(Qt::PlainText);
  addWidget(FLabel, 1);
  FSecond->setObjectName(QStringLiteral("ReadoutPanel"));
  FSecond->setTextFormat(Qt::PlainText);
  // Never wider than the bar can give: a long text is cut, not the window widened.
  FSecond->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  FSecond->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  addPermanentWidget(FSecond, 2);
}

QString TStatusBar::SimpleText() const { return FLabel->text(); }
// A text set again as it stands is left alone: a label given a text
// measures and repaints itself even when it has not changed.
void TStatusBar::SetSimpleText(const QString& Text) {
  if (Text != FLabel->text()) FLabel->setText(Text);
}
QString TStatusBar::SecondText() const { return FSecond->text(); }
void TStatusBar::SetSecondText(const QString& Text) {
  if (Text == FSecond->text()) return;
  FSecond->setText(Text);
  FSecond->setToolTip(Text);
}

QList<int> TStatusBar::Arrangement() const {
  QList<int> a{fontMetrics().height()};
  for (const QObject* o : children()) {
    const auto* w = qobject_cast<const QWidget*>(o);
    if (!w || w->isWindow()) continue;
    const QRect g = w->geometry();
    const QSize hint = w->sizeHint(), least = w->minimumSizeHint(), min = w->minimumSize(), max = w->maximumSize();
    a << int(w->isVisible()) << g.x() << g.y() << g.width() << g.height() << hint.width() << hint.height()
      << least.width() << least.height() << min.width() << min.height() << max.width() << max.height();
  }
  return a;
}

bool TStatusBar::event(QEvent* Event) {
  // A new text in a part asks for a layout (the bar's layout has already run
  // by the time the request gets here), and the bar answers every request by
  // repainting itself whole. When nothing moved and no hint changed, the
  // part's own repaint is all that is needed.
  if (Event->type() == QEvent::LayoutRequest) {
    QList<int> now = Arrangement();
    if (now == FArranged) return QWidget::event(Event);
    FArranged = std::move(now);
  }
  return QStatusBar::event(Event);
}

namespace {

class TEnterClicks : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(Event);
    // The keypad's Enter carries KeypadModifier, so that one is masked out; with Ctrl, Alt or
    // Shift held the key goes on to the button.
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
        (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    auto* b = qobject_cast<QAbstractButton*>(Watched);
    if (!b || !b->isEnabled()) return false;
    b->click();
    // Swallows the key, so that it does not travel on to a dialog and press its default button
    // too.
    return true;
  }
};

}  // namespace

// The button is the filter's parent and deletes it with itself.
void ClickOnEnter(QAbstractButton* Button) { Button->installEventFilter(new TEnterClicks(Button)); }

TGradientCaption::TGradientCaption(QWidget* Parent) : QWidget(Parent) {
  FEnd = palette().color(QPalette::Active, QPalette::Highlight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TGradientCaption::SetCaption(const QString& Text) {
  FCaption = Text;
  update();
}
void TGradientCaption::SetStartColor(const QColor& C) {
  FStart = C;
  update();
}
void TGradientCaption::SetEndColor(const QColor& C) {
  FEnd = C;
  update();
}

// With the Fixed vertical policy this height is what a layout gives the strip: a font 15 pixels
// high makes it 21.
QSize TGradientCaption::sizeHint() const { return {200, fontMetrics().height() + 6}; }

void TGradientCaption::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, width(), 0);
  g.setColorAt(0, FStart);
  g.setColorAt(1, FEnd);
  p.fillRect(rect(), g);
  p.setPen(palette().color(QPalette::HighlightedText));
  p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, FCaption);
}

void SetHelpContext(QWidget* W, int Context) { W->setProperty("helpContext", Context); }

// A missing property reads as 0, so a widget set to 0 explicitly also defers to its parents. A
// field without a number inside a panel with 1005 gives 1005.
int HelpContextOf(const QWidget* W) {
  for (; W; W = W->parentWidget()) {
    const int c = W->property("helpContext").toInt();
    if (c != 0) return c;
  }
  return 0;
}

void InstallFontSubstitutes() {
  static bool done = false;
  if (done) return;
  done = true;
  // Substitutes are tried only after the family itself, so they can be
  // added without asking the font database (which would load the whole of
  // it before the first text needs any font).
  for (const char* name : {"MS Sans Serif", "Tahoma"})
    QFont::insertSubstitutions(name, {"Liberation Sans", "Arial"});
  // fontconfig gives Liberation Sans for Arial as well, but only from a
  // fallback search.
  QFont::insertSubstitution("Arial", "Liberation Sans");
}

QString InstalledFamily(const QString& Family) {
  static QMutex lock;
  static QHash<QString, QString> installed;  // lower case -> the database's spelling
  const QMutexLocker hold(&lock);
  if (installed.isEmpty())
    for (const QString& f : QFontDatabase::families()) installed.insert(f.toLower(), f);
  QStringList tried{Family};
  tried += QFont::substitutes(Family);  // as they stand now: they may be installed later
  for (const QString& f : tried) {
    const auto it = installed.constFind(f.toLower());
    if (it != installed.constEnd()) return *it;
  }
  return Family;
}

QPushButton* MakeButton(QWidget* Parent, const char* Name, const QString& Text, QRect R) {
  auto* b = new QPushButton(Text, Parent);
  b->setObjectName(Name);
  // The default QRect is not valid, which leaves the placing to a layout or the caller.
  if (R.isValid()) b->setGeometry(R);
  b->setAutoDefault(false);
  return b;
}

namespace {

double Luminance(const QColor& C) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(C.redF()) + 0.7152 * channel(C.greenF()) + 0.0722 * channel(C.blueF());
}

}  // namespace

double ContrastRatio(const QColor& A, const QColor& B) {
  const double a = Luminance(A), b = Luminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableTextOn(const QColor& Ground, const QColor& Preferred) {
  constexpr double kReadable = 4.5;
  if (ContrastRatio(Ground, Preferred) >= kReadable) return Preferred;
  const QColor black(Qt::black), white(Qt::white);
  return ContrastRatio(Ground, black) >= ContrastRatio(Ground, white) ? black : white;
}

void SetReadableText(QWidget* W, const QColor& Ground) {
  QPalette p = W->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
      p.setColor(g, r, ReadableTextOn(Ground, p.color(g, r)));
  W->setPalette(p);
}

QVBoxLayout* LayOutEntryDialog(QWidget* Dialog, QWidget* Field, QWidget* DateField, QPushButton* Ok,
                               QPushButton* Cancel) {
  // Installed on the dialog at once, so Dialog must not have a layout yet: Qt refuses a second
  // one. Adding the two rows to it also makes the four widgets children of the dialog.
  auto* rows = new QVBoxLayout(Dialog);
  auto* fields = new QHBoxLayout;
  fields->addWidget(Field, 1);
  fields->addWidget(DateField);
  rows->addLayout(fields);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Ok);
  buttons->addWidget(Cancel);
  rows->addLayout(buttons);
  return rows;
}

void ShowFailure(QWidget* Parent, const QString& Title, const QString& Text) {
  QMessageBox::warning(Parent, Title, Text);
}

}  // namespace quellix
