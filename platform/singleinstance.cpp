#include "platform/singleinstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <cerrno>

namespace quellix {

namespace {

// A folder we may keep private files in: ours, not a link, closed to others.
bool SafeFolder(const QByteArray& path) {
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

QString RuntimeFolder() {
  const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
  if (xdg.startsWith('/') && SafeFolder(xdg)) {
    QString s = QString::fromLocal8Bit(xdg);
    if (!s.endsWith('/')) s += '/';
    return s;
  }
  QString tmp = QDir::tempPath();
  if (!tmp.endsWith('/')) tmp += '/';
  const QString mine = tmp + QStringLiteral("quellix-%1").arg(::getuid());
  const QByteArray path = QFile::encodeName(mine);
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return {};
  return SafeFolder(path) ? mine + '/' : QString();
}

TSingleInstance::TSingleInstance(QString Name, QObject* Parent)
    : QObject(Parent), FName(std::move(Name)), FFolder(RuntimeFolder()) {}

TSingleInstance::~TSingleInstance() {
  if (FServer) FServer->close();
  if (FHandle >= 0) ::close(FHandle);
}

QString TSingleInstance::LockPath() const { return FFolder + FName + QStringLiteral(".lock"); }
QString TSingleInstance::SocketPath() const { return FFolder + FName + QStringLiteral(".socket"); }

bool TSingleInstance::Acquire() {
  if (FHandle >= 0) return true;
  if (FFolder.isEmpty()) return true;
  const int fd =
      ::open(QFile::encodeName(LockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return true;  // no lock at all: run as the first copy
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return !held;
  }
  FHandle = fd;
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
  while (QLocalSocket* s = FServer->nextPendingConnection()) {
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QLocalSocket::readyRead, this, [this, s] {
      if (!s->canReadLine()) {
        if (s->bytesAvailable() > 64) s->abort();  // not one of ours
        return;
      }
      const QByteArray line = s->readLine(64).trimmed();
      if (line == "raise") {
        emit RaiseRequested();
        s->write("ok\n");
        s->flush();
      }
      s->disconnectFromServer();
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
