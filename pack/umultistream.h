#pragma once
// "WMST" container: an ordered list of named memory streams saved together,
// raw or each compressed as one "LZRW" stream.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pack/ulzpack.h"
#include "pack/umstream.h"
#include "platform/component.h"
#include "platform/exception.h"

namespace quellix {

class EMultiStream : public Exception {
 public:
  using Exception::Exception;
  // The texts it carries; SubHeader is followed by the entry's index.
  static constexpr char NotMultiStream[] = "EMultiStream: This is not MultiStream File";
  static constexpr char MainHeader[] = "EMultiStream: Error in Main Header";
  static constexpr char SubHeader[] = "EMultiStream: Error in SubHeader ";
};

class TMultiStream : public TComponent {
 public:
  // The file layout, every field 32-bit little-endian unless said:
  //   "WMST"                 MagicSize bytes
  //   main header            MainHeaderSize bytes
  //   per entry: sub-header  SubHeaderSize bytes, then its data
  // Field offsets count from the start of their own header; the main
  // header's first field follows the magic.
  static constexpr std::int32_t MagicSize = 4;
  static constexpr std::int32_t MainHeaderSize = 80;
  static constexpr std::int32_t MainSignatureOfs = 0;   // Signature
  static constexpr std::int32_t MainCompressedOfs = 4;  // 0 raw, 1 "LZRW" streams
  static constexpr std::int32_t MainCountOfs = 8;       // entries
  static constexpr std::int32_t MainTotalOfs = 12;      // bytes of all entries unpacked
  static constexpr std::int32_t SubHeaderSize = 144;
  static constexpr std::int32_t SubMarkerOfs = 0;       // SubMarker
  static constexpr std::int32_t SubStoredOfs = 4;       // bytes of data that follow (raw entries)
  static constexpr std::int32_t SubUnpackedOfs = 8;     // bytes unpacked (compressed entries)
  static constexpr std::int32_t SubNameLengthOfs = 12;  // one byte
  static constexpr std::int32_t SubNameOfs = 13;        // MaxNameLength bytes at most
  static constexpr std::uint32_t Signature = 0x0ABCDEF0;
  static constexpr std::uint32_t SubMarker = 0x0F0FF00F;
  static constexpr std::int32_t MaxNameLength = 128;

  explicit TMultiStream(TComponent* AOwner = nullptr);
  ~TMultiStream() override;

  // Appends an entry with a new, empty stream that the container owns.
  void AddStream(const std::string& Name);
  void DeleteStream(std::int32_t Index);
  void Clear();

  const std::string& Names(std::int32_t Index) const;
  TFastMemoryStream* Streams(std::int32_t Index) const;

  // Dest should be empty and at position 0: the final header goes there.
  void SaveToStream(TStream& Dest);
  void SaveToFile(const std::string& FileName);
  // Replaces every entry by those of the container at Source's position.
  void LoadFromStream(TStream& Source);
  // Writes the whole sub-stream to a new file; its position is kept.
  void SaveStreamToFile(std::int32_t Index, const std::string& FileName);

  bool Compressed() const { return FCompressed; }
  void SetCompressed(bool Value) { FCompressed = Value; }
  std::int32_t Count() const { return static_cast<std::int32_t>(FList.size()); }
  const std::string& SaveFileName() const { return FSaveFileName; }
  void SetSaveFileName(std::string Value) { FSaveFileName = std::move(Value); }
  const std::string& LoadFileName() const { return FLoadFileName; }
  void SetLoadFileName(std::string Value) { FLoadFileName = std::move(Value); }
  bool Check_CRC() const { return FCheckCRC; }
  void SetCheck_CRC(bool Value) { FCheckCRC = Value; }
  const TProgressEvent& OnProgress() const { return FOnProgress; }
  void SetOnProgress(TProgressEvent Value) { FOnProgress = std::move(Value); }
  const TNotifyEvent& OnDone() const { return FOnDone; }
  void SetOnDone(TNotifyEvent Value) { FOnDone = std::move(Value); }

 private:
  struct TEntry {
    std::string Name;
    std::unique_ptr<TFastMemoryStream> Stream;
  };

  void StepProgress();
  void CheckIndex(std::int32_t Index) const;
  void StartProgress();

  std::vector<bool> FOwned;  // one flag per entry: the container frees that stream
  bool FProgress = false;
  std::int64_t FDone = 0;
  std::int64_t FTotal = 0;
  std::int32_t FPercent = 0;
  std::vector<TEntry> FList;
  bool FCompressed = false;
  std::string FSaveFileName;
  std::string FLoadFileName;
  TProgressEvent FOnProgress;
  TLZRW1KH* FCompressor = nullptr;  // only during a compressed save or load
  TNotifyEvent FOnDone;
  std::int32_t FLastPercent = 0;
  bool FCheckCRC = true;
};

// Reads a container entry by entry and keeps nothing: the headers are checked
// as LoadFromStream checks them, and each entry's bytes go to a stream of the
// caller's choice as they are read, block by block, so memory stays bounded
// whatever the container holds.
class TMultiStreamReader {
 public:
  // Reads and checks "WMST" and the main header at Source's position.
  explicit TMultiStreamReader(TStream& Source, bool CheckCRC = true, TProgressEvent OnProgress = {});
  ~TMultiStreamReader();
  TMultiStreamReader(const TMultiStreamReader&) = delete;
  TMultiStreamReader& operator=(const TMultiStreamReader&) = delete;

  bool Compressed() const { return FCompressed; }
  std::int32_t Count() const { return FCount; }  // entries announced
  std::int64_t Total() const { return FTotal; }  // the header's total size
  // Steps over what is left of the current entry and reads the next
  // sub-header; false after the last entry.
  bool Next();
  std::int32_t Index() const { return FIndex; }
  const std::string& Name() const { return FName; }
  std::uint32_t StoredSize() const { return FStored; }
  std::uint32_t UnpackedSize() const { return FUnpacked; }
  // Writes the current entry's bytes (decoded when compressed) to Dest and
  // answers how many they were.
  std::int64_t CopyTo(TStream& Dest);
  // Steps over the current entry's data without decoding it.
  void Skip();

 private:
  void Step(std::int64_t Bytes);
  void SkipBytes(std::int64_t Bytes);

  TStream& FSource;
  std::int64_t FEnd = -1;  // size of Source, -1 when it cannot tell
  bool FCompressed = false;
  std::int32_t FCount = 0;
  std::int64_t FTotal = 0;
  std::int32_t FIndex = -1;
  bool FPending = false;  // the current entry's data is still unread
  std::string FName;
  std::uint32_t FStored = 0, FUnpacked = 0;
  std::unique_ptr<TLZRW1KH> FCompressor;
  TProgressEvent FOnProgress;
  std::int64_t FDone = 0;
  std::int32_t FLastPercent = 0;
};

}  // namespace quellix

namespace quellix {

// Writes a compressed "WMST" container entry by entry, so that only the
// entries in hand need to be in memory. The bytes and the progress reports
// are those of TMultiStream::SaveToStream with Check_CRC set for the same
// entries; Total is the sum of their sizes expected, for the percentages.
class TMultiStreamWriter : public TObject {
 public:
  TMultiStreamWriter(TStream& Dest, std::int64_t Total, TProgressEvent OnProgress);

  // An entry is written as BeginEntry, its data in order as AddBlocks
  // pieces, EndEntry. A piece is Size bytes at Data (a multiple of 32768
  // unless it is the last) and the block records TLZRW1KH::CompressBlocks made
  // of them, which add up to Stored bytes of blocks; those may be made on any
  // thread.
  void BeginEntry(const std::string& Name);
  void AddBlocks(const std::uint8_t* Data, std::int32_t Size, TFastMemoryStream& Records,
                 std::int32_t Stored);
  void EndEntry();
  // Writes the final main header; Dest is left at its start, as a save leaves it.
  void Finish();

 private:
  void Step(std::int64_t Unpacked);
  TStream& FDest;
  std::string FName;
  std::int32_t FEntryAt = 0, FStored = 0;
  std::int64_t FEntryUnpacked = 0;
  std::uint32_t FCrc = 0;
  TProgressEvent FOnProgress;
  std::int64_t FTotal, FDone = 0, FUnpacked = 0;
  std::int32_t FCount = 0, FLastPercent = 0;
};

}  // namespace quellix
