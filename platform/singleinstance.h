#pragma once
// One running copy per user: an exclusive flock on "<name>.lock" in the user's
// runtime folder decides which copy is the first (the kernel drops it when the
// process ends). The first copy listens on a local socket beside the lock; a
// later copy asks it there to raise its window.

#include <QObject>
#include <QString>

class QLocalServer;

namespace quellix {

class TSingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit TSingleInstance(QString Name = QStringLiteral("QUELLIX"), QObject* Parent = nullptr);
  ~TSingleInstance() override;

  // Takes the lock. True for the first copy, also when no lock can be made at
  // all; false when another process holds it.
  bool Acquire();
  // First copy: start answering raise requests (RaiseRequested).
  bool Listen();
  // Later copy: ask the first copy to raise its window; true when it answered.
  bool RequestRaise(int TimeoutMs = 2000);

  QString LockPath() const;
  QString SocketPath() const;

 signals:
  void RaiseRequested();

 private:
  void Serve();

  QString FName;
  QString FFolder;
  int FHandle = -1;
  QLocalServer* FServer = nullptr;
};

// The user's private runtime folder, ending in "/": $XDG_RUNTIME_DIR when it
// is a folder of this user closed to others, else quellix-<uid> under the
// system temporary path (created with mode 0700). Empty when neither is safe.
QString RuntimeFolder();

// Shows the visible top-level window of that title in its normal state,
// raises and activates it. False when there is none.
bool RaiseWindowTitled(const QString& Title);

}  // namespace quellix
