/*
 * Steps a bounded integer from mouse presses, the wheel or keys in a bound edit, and writes it
 * there as text. Single steps go through Step, which applies the increment and wrapping, then
 * SetPosition, which clamps, refreshes the edit and emits Changed. Wheel and keys enter through
 * UserStep, which adds Stepped; a held button repeats Step from a timer without it.
 */
#include "platform/updown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace quellix {

TUpDown::TUpDown(QWidget* Parent) : QWidget(Parent) {
  FRepeat.setSingleShot(false);
  connect(&FRepeat, &QTimer::timeout, this, [this] {
    // The first timeout comes after the 400 ms set on press; later ones follow every 100 ms.
    FRepeat.setInterval(100);
    if (FPressed) Step(FPressed);
  });
}

void TUpDown::SetMin(int Value) {
  FMin = Value;
  // Keeps Min <= Max, which std::clamp requires: SetMin(150) on 0..100 gives 150..150 and moves
  // the position to 150.
  if (FMax < FMin) FMax = FMin;
  SetPosition(FPosition);
}

void TUpDown::SetMax(int Value) {
  FMax = Value;
  if (FMin > FMax) FMin = FMax;
  SetPosition(FPosition);
}

void TUpDown::SetPosition(int Value) {
  Value = std::clamp(Value, FMin, FMax);
  const bool changed = Value != FPosition;
  FPosition = Value;
  // Runs even when the value is unchanged, so other text in the edit is replaced.
  Show();
  if (changed) emit Changed(FPosition);
}

void TUpDown::SetAssociate(QLineEdit* Edit) {
  if (FAssociate) FAssociate->removeEventFilter(this);
  FAssociate = Edit;
  if (FAssociate) FAssociate->installEventFilter(this);
  Show();
}

void TUpDown::UserStep(int Steps) {
  const int before = FPosition;
  // The two extremes mean go to a limit, and are taken out before std::abs, which would overflow
  // on INT_MIN.
  if (Steps == INT_MAX)
    SetPosition(FMax);
  else if (Steps == INT_MIN)
    SetPosition(FMin);
  else
    for (int i = 0; i < std::abs(Steps); ++i) Step(Steps > 0 ? 1 : -1);
  if (FPosition != before) emit Stepped(FPosition);
}

bool TUpDown::Wheel(QWheelEvent* Event) {
  FWheel += Event->angleDelta().y();
  // Division truncates toward zero and the remainder is kept, so fine-grained wheels add up: 150
  // gives one step and leaves 30.
  const int steps = FWheel / QWheelEvent::DefaultDeltasPerStep;
  FWheel -= steps * QWheelEvent::DefaultDeltasPerStep;
  if (steps) UserStep(steps);
  Event->accept();
  return true;
}

void TUpDown::wheelEvent(QWheelEvent* Event) { Wheel(Event); }

bool TUpDown::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FAssociate || !isEnabled()) return QWidget::eventFilter(Watched, Event);
  if (Event->type() == QEvent::Wheel) return Wheel(static_cast<QWheelEvent*>(Event));
  if (Event->type() != QEvent::KeyPress) return QWidget::eventFilter(Watched, Event);
  const auto* k = static_cast<QKeyEvent*>(Event);
  // With Shift, Ctrl or the like held, the key stays with the edit.
  if (k->modifiers() & ~Qt::KeypadModifier) return false;
  switch (k->key()) {
    case Qt::Key_Up: UserStep(1); return true;
    case Qt::Key_Down: UserStep(-1); return true;
    case Qt::Key_PageUp: UserStep(2); return true;
    case Qt::Key_PageDown: UserStep(-2); return true;
    case Qt::Key_Home: UserStep(INT_MIN); return true;
    case Qt::Key_End: UserStep(INT_MAX); return true;
    default: return false;
  }
}

void TUpDown::Show() {
  if (FAssociate) FAssociate->setText(QString::number(FPosition));
}

void TUpDown::Step(int Direction) {
  // Widened so that adding the increment cannot overflow int.
  long long next = static_cast<long long>(FPosition) + static_cast<long long>(Direction) * FIncrement;
  // Wrapping lands on the opposite limit without carrying the excess: in 0..100, 90 plus 30 gives
  // 0.
  if (next > FMax) next = FWrap ? FMin : FMax;
  if (next < FMin) next = FWrap ? FMax : FMin;
  SetPosition(static_cast<int>(next));
}

void TUpDown::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  FPressed = e->position().y() < height() / 2.0 ? 1 : -1;
  Step(FPressed);
  FRepeat.start(400);
  update();
}

void TUpDown::mouseReleaseEvent(QMouseEvent* e) {
  FRepeat.stop();
  FPressed = 0;
  update();
  emit MouseUp(e->button());
}

void TUpDown::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int half = height() / 2;
  const QRect parts[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
  for (int i = 0; i < 2; ++i) {
    QStyleOptionButton b;
    b.initFrom(this);
    b.rect = parts[i];
    const bool down = FPressed == (i == 0 ? 1 : -1);
    b.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &b, &p, this);
    QStyleOption a;
    a.initFrom(this);
    a.rect = parts[i].adjusted(3, 2, -3, -2);
    style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &a, &p,
                           this);
  }
}

}  // namespace quellix
