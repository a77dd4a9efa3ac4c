#pragma once
// LZRW1-KH: a byte-oriented LZ77 block coder (4096-slot hash, 4095-byte
// window, copies of 3 to 18 bytes, runs of 16 to 4095 bytes, 16-bit control
// words) and its "LZRW" stream format with an optional CRC.

#include <cstdint>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/exception.h"
#include "platform/object.h"
#include "platform/streams.h"

namespace quellix {

// Percentage reports: (sender, percent).
using TProgressEvent = std::function<void(TObject* Sender, std::int32_t Percent)>;

// The percentage Done of Total that the progress reports give: rounded to
// nearest, ties to even.
inline std::int32_t ProgressPercent(std::int64_t Done, std::int64_t Total) {
  return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(Done) / static_cast<double>(Total) * 100.0));
}

class ELzrw1KHCompressor : public Exception {
 public:
  using Exception::Exception;
  // The texts it carries; ShortBlock is followed by the count and " bytes red!".
  static constexpr char NoMemory[] = "LZRW1KH : no memory for HASH table";
  static constexpr char NoStream[] = "LZRW1KH : Src or Dest Stream is Nil!";
  static constexpr char WrongFormat[] = "LZRW1KH : Wrong format";
  static constexpr char ShortBlock[] = "LZRW1KH : Problems with reading ";
  static constexpr char CrcError[] = "LZRW1KH : CRC Error!";
  static constexpr char TooLarge[] = "LZRW1KH : Stream larger than 2 GiB - 1 bytes";
};

class TLZRW1KH : public TObject {
 public:
  static constexpr std::int32_t BlockSize = 32768;   // input bytes per block
  static constexpr std::int32_t BufferSize = 32784;  // work buffer of a run
  static constexpr std::uint8_t FlagCompressed = 0x40;
  static constexpr std::uint8_t FlagStored = 0x80;

  TLZRW1KH();
  ~TLZRW1KH() override;
  TLZRW1KH(const TLZRW1KH&) = delete;
  TLZRW1KH& operator=(const TLZRW1KH&) = delete;

  // Appends one "LZRW" stream made of Source (from its position to its end)
  // to Dest at its position.
  void CompressStream(TStream* Source, TStream* Dest);
  // Reads one "LZRW" stream from Source and writes its bytes to Dest. Source
  // is left right after the stream's CRC field.
  void DecompressStream(TStream* Source, TStream* Dest);

  // Appends the blocks of Size bytes at Src, cut as a stream of them is (in
  // 32768-byte pieces), each with its size word, to Dest: the middle of an
  // "LZRW" stream. Adds to BytesIn and BytesOut; no CRC, no progress.
  void CompressBlocks(const std::uint8_t* Src, std::int64_t Size, TStream* Dest);
  // Compresses Size (1 to 32768) bytes; Dst must hold BufferSize bytes.
  // Returns the size of the block written.
  std::uint16_t CompressBlock(const std::uint8_t* Src, std::uint8_t* Dst, std::uint16_t Size);
  // Decodes a block of Size bytes into Dst, which must hold BlockSize bytes.
  // A block that does not decode within those bounds raises "Wrong format".
  std::uint16_t DecompressBlock(const std::uint8_t* Src, std::uint8_t* Dst, std::uint16_t Size);
  // The "LZRW" stream framing: the magic, then per block its size word and
  // bytes, then the end word 0 and the CRC of the unpacked bytes.
  static void WriteStreamStart(TStream& Dest);
  static void WriteBlockSize(TStream& Dest, std::int32_t Size);
  static void WriteStreamEnd(TStream& Dest, std::uint32_t Crc);
  // Raises "Wrong format" unless the magic is there.
  static void ReadStreamStart(TStream& Source);
  // The next block's size, 0 at the end word; a block larger than the work
  // buffer raises "Wrong format".
  static std::int32_t ReadBlockSize(TStream& Source);
  // The stored CRC that follows the end word.
  static std::uint32_t ReadStreamCRC(TStream& Source);

  // Looks up the hash slot of the three bytes at Pos and records Pos there.
  bool FindMatch(const std::uint8_t* Src, std::uint16_t Pos, std::uint16_t Size, std::uint16_t& Candidate,
                 std::uint16_t& Length);

  bool SkipCRC = true;
  std::int32_t BytesIn = 0;
  std::int32_t BytesOut = 0;
  double ElapsedSeconds = 0;
  TProgressEvent OnProgress;
  std::unique_ptr<std::int16_t[]> HashTable;
  std::int32_t LastBlockSize = 0;
};

}  // namespace quellix
