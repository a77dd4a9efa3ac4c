// While the web engine loads and starts, its own words about itself are
// dropped; every other message still reaches the handler there was before,
// and that handler is back afterwards.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>

#include "platform/viewer.h"

namespace {

QStringList gSeen;
void Record(QtMsgType, const QMessageLogContext&, const QString& Text) { gSeen << Text; }

Q_LOGGING_CATEGORY(EngineContext, "qt.webenginecontext")
Q_LOGGING_CATEGORY(Ours, "quellix.viewer")

TEST(QuietEngineStart, DropsTheEnginesChatterAlone) {
  const QtMessageHandler before = qInstallMessageHandler(Record);
  gSeen.clear();
  {
    const quellix::TQuietEngineStart quiet;
    qWarning("Qt WebEngine seems to be initialized from a plugin. Please set ...");
    qWarning("Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created.");
    qInfo("Sandboxing disabled by user.");
    qCWarning(EngineContext) << "GL Type: desktop";
    qWarning("The settings file cannot be written");
    qCWarning(Ours) << "a message of our own";
    const quellix::TQuietEngineStart nested;  // the engine may start while its module loads
  }
  qWarning("Sandboxing disabled by user.");  // after the start nothing is dropped
  qInstallMessageHandler(before);
  EXPECT_EQ(gSeen, (QStringList{"The settings file cannot be written", "a message of our own",
                                "Sandboxing disabled by user."}));
}

}  // namespace
