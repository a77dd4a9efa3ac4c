#pragma once
// The byte-stream contract and the file stream.

#include <cstdint>
#include <string>

namespace quellix {

// Abstract byte stream. Read and Write may move fewer bytes than asked;
// ReadBuffer and WriteBuffer must move all of them or raise.
class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // Virtual operations, in this order.
  virtual void SetSize(std::int32_t NewSize);
  virtual std::int32_t Read(void* Buffer, std::int32_t Count) = 0;
  virtual std::int32_t Write(const void* Buffer, std::int32_t Count) = 0;
  // Origin 0: from the beginning, 1: from the current position, 2: from the end.
  virtual std::int32_t Seek(std::int32_t Offset, std::uint16_t Origin) = 0;

  std::int32_t Position() { return Seek(0, 1); }
  void SetPosition(std::int32_t Pos) { Seek(Pos, 0); }
  std::int32_t Size();

  void ReadBuffer(void* Buffer, std::int32_t Count);
  void WriteBuffer(const void* Buffer, std::int32_t Count);
  // Count 0 copies the whole source from its start.
  std::int32_t CopyFrom(TStream& Source, std::int32_t Count);

  static constexpr std::int32_t MaxBufSize = 61440;
};

// Open modes of TFileStream.
enum class TFileMode {
  fmCreate,                  // new or truncated file, read and write
  fmOpenReadShareDenyWrite,  // read only, other writers kept out
};

// A file on disk through POSIX calls. Create mode holds an exclusive advisory
// lock, read mode a shared one, so a writer and readers never overlap.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& FileName, TFileMode Mode);
  ~TFileStream() override;

  void SetSize(std::int32_t NewSize) override;
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  std::int32_t Seek(std::int32_t Offset, std::uint16_t Origin) override;

  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;
  int FHandle = -1;
};

}  // namespace quellix
