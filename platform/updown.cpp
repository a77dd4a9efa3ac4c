#include "platform/updown.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace quellix {

TUpDown::TUpDown(QWidget* Parent) : QWidget(Parent) {
  FRepeat.setSingleShot(false);
  connect(&FRepeat, &QTimer::timeout, this, [this] {
    FRepeat.setInterval(100);
    if (FPressed) Step(FPressed);
  });
}

void TUpDown::SetMin(int Value) {
  FMin = Value;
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
  Show();
  if (changed) emit Changed(FPosition);
}

void TUpDown::SetAssociate(QLineEdit* Edit) {
  FAssociate = Edit;
  Show();
}

void TUpDown::Show() {
  if (FAssociate) FAssociate->setText(QString::number(FPosition));
}

void TUpDown::Step(int Direction) {
  long long next = static_cast<long long>(FPosition) + static_cast<long long>(Direction) * FIncrement;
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
