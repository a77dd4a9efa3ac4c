/*
 * Serves a program resource as an in-memory stream. The constructor looks the name up with
 * FindResource, copies the whole resource into FData and closes the file again, so later calls
 * touch memory alone. Read and Seek share FPosition, while Write and SetSize throw.
 */
#include "platform/resstream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstring>

namespace quellix {

namespace {
// Resource path of the entry at the top of the resource tree whose name
// matches, ignoring case; empty when there is none.
QString FindResource(const std::string& name) {
  if (name.empty()) return {};
  const QString wanted = QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size()));
  const QString exact = QStringLiteral(":/") + wanted;
  QFileInfo info(exact);
  // The exact spelling is tried first and saves listing the folder. A folder of that name does not
  // count as a match.
  if (info.exists() && info.isFile()) return exact;
  const QStringList entries = QDir(QStringLiteral(":/")).entryList(QDir::Files);
  for (const QString& e : entries)
    if (e.compare(wanted, Qt::CaseInsensitive) == 0) return QStringLiteral(":/") + e;
  return {};
}
}  // namespace

TResourceStream::TResourceStream(const std::string& ResourceName) {
  const QString path = FindResource(ResourceName);
  QFile f(path);
  if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
    throw EResNotFound("Resource " + ResourceName + " not found");
  const QByteArray bytes = f.readAll();
  FData.assign(bytes.constData(), bytes.constData() + bytes.size());
}

bool TResourceStream::Exists(const std::string& ResourceName) {
  return !FindResource(ResourceName).isEmpty();
}

std::int32_t TResourceStream::Read(void* Buffer, std::int32_t Count) {
  const auto size = static_cast<std::int32_t>(FData.size());
  if (Count <= 0 || FPosition >= size) return 0;
  // Subtracting avoids an overflow of FPosition + Count. With 10 bytes, position 8 and Count 5, n
  // is 2.
  const std::int32_t n = Count > size - FPosition ? size - FPosition : Count;
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

std::int32_t TResourceStream::Write(const void*, std::int32_t) {
  throw Exception("Can't write to a read-only resource stream");
}

void TResourceStream::SetSize(std::int32_t) { throw Exception("Can't write to a read-only resource stream"); }

std::int32_t TResourceStream::Seek(std::int32_t Offset, std::uint16_t Origin) {
  // 64 bits, so adding Offset cannot overflow before the range check below.
  std::int64_t p = FPosition;
  switch (Origin) {
    case 0:
      p = Offset;
      break;
    case 1:
      p += Offset;
      break;
    case 2:
      p = static_cast<std::int64_t>(FData.size()) + Offset;
      break;
    default:
      break;
  }
  // A target outside the range leaves the position alone: in 10 bytes, Seek(-11, 2) gives -1 and
  // is ignored. Positions past the end are accepted, and Read returns 0 there.
  if (p >= 0 && p <= INT32_MAX) FPosition = static_cast<std::int32_t>(p);
  return FPosition;
}

}  // namespace quellix
