#pragma once
// Every file the program and its tools write goes through here, so that a
// target is treated as GNU tools treat it:
//
// - a regular file (or a link to one, written through to its target) is
//   replaced whole: the data goes to a temporary beside it that takes the
//   old file's mode (and owner, where permitted) and is renamed over it;
//   when that would break a hard link or lose the owner, or no temporary can
//   be made beside it, the finished data is copied into the file in place;
// - a new file is made the same way, with the usual mode (0666 less umask);
// - anything else (a terminal, a device, a FIFO, "-" and /dev/stdout for
//   standard output) is opened and written directly, once the data is
//   complete, so a reader never gets half of a failed run.
//
// Every short write, fsync or close failure raises EWriteError naming the
// file and the system's reason.
//
//   TOutputFile out("chart.png");
//   out.WriteBuffer(data, size);
//   out.Commit();   // nothing reaches "chart.png" before this
//
// A TOutputFile destroyed without Commit leaves the target as it was.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/streams.h"

namespace quellix {

class TOutputFile : public TStream {
 public:
  // Checks the target and opens the place the data is gathered in; raises
  // EFCreateError with the file's name and the reason when it cannot be
  // written at all (a folder, a missing or read-only folder).
  explicit TOutputFile(const std::string& FileName);
  ~TOutputFile() override;

  void SetSize(std::int32_t NewSize) override;
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  std::int32_t Seek(std::int32_t Offset, std::uint16_t Origin) override;

  // Puts the data in place as above.
  void Commit();

  const std::string& FileName() const { return FFileName; }

  // How the data reaches the target.
  enum class TWay { Rename, InPlace, Direct };
  TWay Way() const { return FWay; }

 private:
  [[noreturn]] void Fail(const char* What, int Error) const;
  void CopyInto(int Target) const;

  std::string FFileName;  // as given, for messages
  std::string FTarget;    // the file the data ends in (links resolved)
  std::string FTemp;      // the temporary beside it (Rename)
  int FHandle = -1;       // the temporary being written
  TWay FWay = TWay::Rename;
  bool FCommitted = false;
};

// Writes Size bytes as the file FileName by the rule above; raises on failure.
void WriteOutputFile(const std::string& FileName, const void* Data, std::size_t Size);

// Makes the program end as GNU tools do: at exit, standard output is flushed
// and checked, and a failure gives "Program: write error: REASON" on standard
// error and exit status 1; a failed standard error gives exit status 1.
void CheckStandardStreamsAtExit(const char* Program);

// Whether FileName names standard output ("-", /dev/stdout, /dev/fd/1).
bool IsStandardOutputName(const std::string& FileName);

}  // namespace quellix
