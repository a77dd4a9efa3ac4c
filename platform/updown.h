#pragma once
// An up-down spinner: two arrow halves that step a position between Min and
// Max by Increment while pressed (repeating when held), shown in a bound edit.
// The mouse wheel over the spinner or its edit steps it too, and so do keys
// in the edit: Up/Down one step, Page Up/Page Down two, Home/End to Min/Max.

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quellix {

class TUpDown : public QWidget {
  Q_OBJECT
 public:
  explicit TUpDown(QWidget* Parent = nullptr);

  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Increment() const { return FIncrement; }
  int Position() const { return FPosition; }
  bool Wrap() const { return FWrap; }
  void SetMin(int Value);
  void SetMax(int Value);
  void SetIncrement(int Value) { FIncrement = Value; }
  // Kept within Min .. Max.
  void SetPosition(int Value);
  void SetWrap(bool Value) { FWrap = Value; }
  // The edit that shows the position; it passes its keys and wheel on.
  void SetAssociate(QLineEdit* Edit);
  QLineEdit* Associate() const { return FAssociate; }

  QSize sizeHint() const override { return {15, 21}; }

 signals:
  void Changed(int Position);
  // A mouse button was released over the spinner (after any step).
  void MouseUp(Qt::MouseButton Button);
  // A key or the wheel moved the position (not emitted at the limits).
  void Stepped(int Position);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Step(int Direction);
  // Steps by Steps increments (or to Min/Max) and emits Stepped on a change.
  void UserStep(int Steps);
  bool Wheel(QWheelEvent* Event);
  void Show();

  int FMin = 0, FMax = 100, FIncrement = 1, FPosition = 0;
  bool FWrap = false;
  int FPressed = 0;  // +1 upper half, -1 lower half
  int FWheel = 0;     // wheel angle not yet turned into steps
  QTimer FRepeat;
  QPointer<QLineEdit> FAssociate;
};

}  // namespace quellix
