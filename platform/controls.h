#pragma once
// Small window controls of the main window: a panel with a bevel, a status
// bar with one simple text, a gradient caption strip, and help contexts.

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QRect>
#include <QStatusBar>

class QAbstractButton;
class QPushButton;
class QVBoxLayout;

namespace quellix {

// A panel with a lowered inner bevel.
class TPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TPanel(QWidget* Parent = nullptr);
};

// A status bar with one simple panel and a second, permanent part on its
// right ("ReadoutPanel"), which gives way to the first when space is short
// and shows its whole text as a tooltip.
class TStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit TStatusBar(QWidget* Parent = nullptr);
  QString SimpleText() const;
  void SetSimpleText(const QString& Text);
  QString SecondText() const;
  void SetSecondText(const QString& Text);

 protected:
  bool event(QEvent* Event) override;

 private:
  // What the bar's answer to a layout request depends on: its font's
  // height and, for each part, its place and its size hints.
  QList<int> Arrangement() const;
  QLabel* FLabel;
  QLabel* FSecond;
  QList<int> FArranged;  // the arrangement at the last layout request that reached the bar
};

// A strip painting a caption over a horizontal gradient.
class TGradientCaption : public QWidget {
  Q_OBJECT
 public:
  explicit TGradientCaption(QWidget* Parent = nullptr);
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& Text);
  QColor StartColor() const { return FStart; }
  void SetStartColor(const QColor& C);
  QColor EndColor() const { return FEnd; }
  void SetEndColor(const QColor& C);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString FCaption;
  QColor FStart = Qt::red;
  QColor FEnd;
};

// Enter or Return on the focused button presses it, as Space does.
void ClickOnEnter(QAbstractButton* Button);

// A push button named Name (its design name) with Text, at R when R is given;
// it does not become the default button of a dialog by taking the focus.
QPushButton* MakeButton(QWidget* Parent, const char* Name, const QString& Text, QRect R = {});

// Contrast of two colours as a screen reader's user judges it: 1 (none) to
// 21 (black on white), from their relative luminance.
double ContrastRatio(const QColor& A, const QColor& B);
// Preferred when it reads on Ground (contrast 4.5 or more), else black or
// white, whichever reads better.
QColor ReadableTextOn(const QColor& Ground, const QColor& Preferred);
// Gives W's own texts (window, button and entry text) a colour that reads on
// Ground, for a widget that stands on a ground its palette does not expect.
void SetReadableText(QWidget* W, const QColor& Ground);

// The layout of a small entry dialog: Field (stretching) beside DateField on
// the first row, Ok and Cancel at the right of the second. Returns the
// dialog's layout, so rows can be added below.
QVBoxLayout* LayOutEntryDialog(QWidget* Dialog, QWidget* Field, QWidget* DateField, QPushButton* Ok,
                               QPushButton* Cancel);

// Help context numbers carried by widgets; a widget without one takes its
// nearest parent's, 0 when no parent has one.
void SetHelpContext(QWidget* W, int Context);

// The windows' one way to tell of a failure or a refused entry: a warning box
// over Parent (modal to it) with the reason, titled Title.
void ShowFailure(QWidget* Parent, const QString& Title, const QString& Text);
int HelpContextOf(const QWidget* W);

// The faces the windows and the chart ask for ("MS Sans Serif", "Tahoma"),
// where they are not installed, come as the metric-compatible Liberation
// Sans, so the designed sizes hold their texts. Once per process, after the
// application object exists.
void InstallFontSubstitutes();

// The family a font asking for Family gets from the installed ones: Family
// itself when it is installed, else the first installed of its substitutes,
// spelled as the font database spells it; Family when none is. Fonts made
// with it spare Qt a fallback search for each family it does not find, and
// one font engine per spelling of the same face.
QString InstalledFamily(const QString& Family);

}  // namespace quellix
