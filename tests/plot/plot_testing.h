#pragma once
// Small helpers shared by the panel tests.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace plottest {

// Sends one mouse event at P (widget coordinates) straight to W.
inline void Mouse(QWidget* W, QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Held,
                  Qt::KeyboardModifiers Keys = Qt::NoModifier) {
  QMouseEvent e(Type, QPointF(P), QPointF(W->mapToGlobal(P)), Button, Held, Keys);
  QApplication::sendEvent(W, &e);
}

}  // namespace plottest
