#pragma once
// One running copy per user: an exclusive flock on "<name>.lock" in the user's
// own runtime folder (one that only the user controls) decides which copy is the first (the kernel drops it
// when the process ends). The first copy listens on a local socket beside the lock; a later copy asks it
// there to raise its window.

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
  // all (then Problem says why); false when another process holds it.
  bool Acquire();
  // Why this copy runs without the guard; empty while the lock is held.
  const QString& Problem() const { return FProblem; }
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
  QString FProblem;
  int FHandle = -1;
  QLocalServer* FServer = nullptr;
};

// The folder of the lock and the socket, ending in "/" (UserRuntimeFolder):
// $XDG_RUNTIME_DIR when it is a folder of this user closed to others, else
// quellix under the user's cache folder. Empty when neither is safe.
QString RuntimeFolder();

// Shows the visible top-level window of that title in its normal state,
// raises and activates it. False when there is none.
bool RaiseWindowTitled(const QString& Title);

}  // namespace quellix
