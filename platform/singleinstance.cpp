/*
 * Lets one copy of the program per user hold a file lock and lets later copies reach it over a
 * local socket. Acquire must succeed in taking the lock before Listen will open the socket; a copy
 * that gets false from Acquire calls RequestRaise instead. That sends a line which Serve answers
 * in the first copy, after emitting RaiseRequested.
 */
#include "platform/singleinstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <cerrno>
#include <cstring>

#include "platform/instancerequest.h"
#include "platform/shell.h"

namespace quellix {

QString RuntimeFolder() { return QString::fromStdString(UserRuntimeFolder()); }

TSingleInstance::TSingleInstance(QString Name, QObject* Parent) : QObject(Parent), FName(std::move(Name)) {
  std::string why;
  FFolder = QString::fromStdString(UserRuntimeFolder(&why));
  if (FFolder.isEmpty()) FProblem = QString::fromStdString(why);
}

TSingleInstance::~TSingleInstance() {
  // The server closes while the lock is still held, so its socket file is gone before another copy
  // can become the first and create its own.
  if (FServer) FServer->close();
  if (FHandle >= 0) ::close(FHandle);
}

QString TSingleInstance::LockPath() const { return FFolder + FName + QStringLiteral(".lock"); }
QString TSingleInstance::SocketPath() const { return FFolder + FName + QStringLiteral(".socket"); }

bool TSingleInstance::Acquire() {
  // A second open of the file would conflict even with this process's own flock, so a repeated
  // call must stop here.
  if (FHandle >= 0) return true;
  // No lock at all: run as the first copy, but never without saying so.
  const auto unguarded = [this](const QString& why) {
    FProblem = why;
    return true;
  };
  if (FFolder.isEmpty()) return unguarded(FProblem);
  const QByteArray path = QFile::encodeName(LockPath());
  // O_CLOEXEC matters because a child process that inherited the descriptor would keep the lock
  // alive after this copy ends.
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return unguarded(LockPath() + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // Saved first, since close may change errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return false;
    return unguarded(LockPath() + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
  }
  FHandle = fd;
  FProblem.clear();
  return true;
}

bool TSingleInstance::Listen() {
  if (FHandle < 0) return false;  // only the holder of the lock may own the socket
  if (!FServer) {
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::Serve);
  }
  // A socket file left by a copy that died is stale: we hold the lock.
  QLocalServer::removeServer(SocketPath());
  return FServer->listen(SocketPath());
}

void TSingleInstance::Serve() {
  // One signal may stand for several waiting connections, so the queue is emptied.
  while (QLocalSocket* s = FServer->nextPendingConnection()) {
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QLocalSocket::readyRead, this, [this, s] {
      // Peeking leaves the bytes in the socket: if "rai" arrives first, the next readyRead sees it
      // together with the rest.
      const QByteArray got = s->peek(MaxInstanceRequest);
      switch (ReadInstanceRequest(std::string_view(got.constData(), static_cast<std::size_t>(got.size())))) {
        case TInstanceRequest::Incomplete:
          return;
        case TInstanceRequest::Raise:
          emit RaiseRequested();
          s->write("ok\n");
          s->flush();
          s->disconnectFromServer();
          return;
        case TInstanceRequest::Unknown:
          s->abort();  // not one of ours
          return;
      }
    });
  }
}

bool TSingleInstance::RequestRaise(int TimeoutMs) {
  if (FFolder.isEmpty()) return false;
  QLocalSocket s;
  s.connectToServer(SocketPath());
  if (!s.waitForConnected(TimeoutMs)) return false;
  s.write("raise\n");
  if (!s.waitForBytesWritten(TimeoutMs)) return false;
  // TimeoutMs limits each wait separately, so connecting, sending and waiting for the answer can
  // together take longer than the value given.
  while (!s.canReadLine())
    if (!s.waitForReadyRead(TimeoutMs)) return false;
  return s.readLine(64).trimmed() == "ok";
}

bool RaiseWindowTitled(const QString& Title) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowTitle() != Title || !w->isWindow() || w->isHidden()) continue;
    w->showNormal();
    w->raise();
    w->activateWindow();
    return true;
  }
  return false;
}

}  // namespace quellix
