/*
 * Registers a handler that chooses its output at each message, so it can be installed before the
 * application object exists.
 */
#include "platform/qtshell.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "platform/shell.h"

namespace quellix {

void InstallMessageBox() {
  SetMessageHandler([](const std::string& text) {
    // The cast is also null for a plain QCoreApplication, which cannot show widgets.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                      QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())),
                      QMessageBox::Ok, QApplication::activeWindow());
      box.exec();
    } else {
      std::fprintf(stderr, "%s\n", text.c_str());
      std::fflush(stderr);
    }
  });
}

}  // namespace quellix
