// Test entry: a QApplication on the offscreen platform, so widget tests can run
// anywhere; the Qt-free build runs the tests without one.
#include <gtest/gtest.h>

#include <cstdlib>

#ifndef QUELLIX_CORE_ONLY
#include <QApplication>
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
#ifndef QUELLIX_CORE_ONLY
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Tests drive Qt's own dialogs, also where a desktop's platform theme is set.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  QApplication app(argc, argv);
#endif
  return RUN_ALL_TESTS();
}
