#pragma once
// Where quellix-chart's picture goes: a file named on the command line, or
// standard output for "-". The writers always get a file path; for standard
// output it is a private temporary file whose bytes are copied out at the
// end. Errors come with the system's reason (strerror).
//
//   TOutputTarget t(name);
//   if (!t.Open(format)) fail(t.Error());   // the target cannot be written
//   write the picture to t.Path();
//   if (!t.Finish()) fail(t.Error());       // copied out, or the file checked

#include <string>

#include "tools/quellix-chart/chartargs.h"

namespace quellix {

class TOutputTarget {
 public:
  explicit TOutputTarget(std::string Name) : FName(std::move(Name)) {}
  ~TOutputTarget();
  TOutputTarget(const TOutputTarget&) = delete;
  TOutputTarget& operator=(const TOutputTarget&) = delete;

  // Checks that the target can be written (creating nothing that stays
  // behind on failure); false with Error() set when it cannot.
  bool Open(TChartFormat Format);
  // After the writer: standard output gets the bytes; a file must exist and
  // be non-empty. A file that was new and could not be written is removed.
  bool Finish();

  const std::string& Name() const { return FName; }  // as given, "-" for standard output
  const std::string& Path() const { return FPath; }  // what the writer writes
  const std::string& Error() const { return FError; }

 private:
  bool Fail(int Errno);
  std::string FName, FPath, FError;
  bool FTemporary = false;  // FPath is ours to remove
  bool FCreated = false;    // Open made the file
};

}  // namespace quellix
