/*
 * Saves named memory streams into one container and reads them back, either as a whole list held
 * in memory or one entry at a time through a separate reader and writer. The helpers at the top
 * lay out and check the headers for both ways. A save first writes a main header with no total,
 * then a sub-header and data per entry, and returns to position 0 at the end to write the final
 * main header, so the destination must be seekable. Progress is a running count of bytes done
 * against a total, reported when the rounded percentage changes.
 */
#include "pack/umultistream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "pack/ucrc16.h"
#include "platform/byteorder.h"
#include "platform/outfile.h"
#include "platform/streams.h"

namespace quellix {

namespace {

const char kMagic[TMultiStream::MagicSize] = {'W', 'M', 'S', 'T'};

// "WMST" and the main header.
void WriteMainHeader(TStream& Dest, bool Compressed, std::int32_t Count, std::int64_t Total) {
  using M = TMultiStream;
  // Zeroed, because the four fields fill 16 of the 80 header bytes and the rest go out as zeros.
  std::uint8_t file[M::MagicSize + M::MainHeaderSize] = {};
  std::memcpy(file, kMagic, M::MagicSize);
  std::uint8_t* h = file + M::MagicSize;
  PutLE32(h + M::MainSignatureOfs, M::Signature);
  PutLE32(h + M::MainCompressedOfs, Compressed ? 1 : 0);
  PutLE32(h + M::MainCountOfs, static_cast<std::uint32_t>(Count));
  PutLE32(h + M::MainTotalOfs, static_cast<std::uint32_t>(Total));
  Dest.WriteBuffer(file, sizeof file);
}

void MakeSubHeader(std::uint8_t* h, std::int64_t Stored, std::int64_t Unpacked, const std::string& Name) {
  using M = TMultiStream;
  // Callers reuse one buffer for several entries, so without this a short name would be followed
  // by the tail of a longer one.
  std::memset(h, 0, M::SubHeaderSize);
  PutLE32(h + M::SubMarkerOfs, M::SubMarker);
  PutLE32(h + M::SubStoredOfs, static_cast<std::uint32_t>(Stored));
  PutLE32(h + M::SubUnpackedOfs, static_cast<std::uint32_t>(Unpacked));
  // Longer names are cut to 128 bytes, so the name ends at offset 13 + 128 = 141, within the
  // 144-byte header.
  const std::size_t n = std::min(Name.size(), std::size_t{M::MaxNameLength});
  h[M::SubNameLengthOfs] = static_cast<std::uint8_t>(n);
  std::memcpy(h + M::SubNameOfs, Name.data(), n);
}

[[noreturn]] void MainHeaderError() { throw EMultiStream(EMultiStream::MainHeader); }
[[noreturn]] void SubHeaderError(std::int32_t Index) {
  throw EMultiStream(EMultiStream::SubHeader + std::to_string(Index));
}

// The main header's fields as read, before any check.
struct TMainHeader {
  std::uint32_t Signature, Compressed, Total;
  // Signed, so a stored count of 0x80000000 or more turns negative and CheckMainHeader refuses it.
  std::int32_t Count;
};

// Reads "WMST" and the main header; only a wrong magic raises here.
TMainHeader ReadMainHeader(TStream& Source) {
  using M = TMultiStream;
  char magic[M::MagicSize];
  Source.ReadBuffer(magic, M::MagicSize);
  if (std::memcmp(magic, kMagic, M::MagicSize) != 0) throw EMultiStream(EMultiStream::NotMultiStream);
  std::uint8_t m[M::MainHeaderSize];
  Source.ReadBuffer(m, sizeof m);
  return {GetLE32(m + M::MainSignatureOfs), GetLE32(m + M::MainCompressedOfs), GetLE32(m + M::MainTotalOfs),
          static_cast<std::int32_t>(GetLE32(m + M::MainCountOfs))};
}

// An unknown kind of data cannot be read; a negative count is damage. A
// count too large for the data simply runs into the end of the source.
void CheckMainHeader(const TMainHeader& H) {
  if (H.Compressed > 1 || H.Signature != TMultiStream::Signature || H.Count < 0) MainHeaderError();
}

// The fields of one sub-header; a wrong marker raises.
struct TSubHeader {
  std::uint32_t Stored, Unpacked;
  std::string Name;
};

TSubHeader ReadSubHeader(TStream& Source, std::int32_t Index) {
  using M = TMultiStream;
  std::uint8_t h[M::SubHeaderSize];
  Source.ReadBuffer(h, sizeof h);
  if (GetLE32(h + M::SubMarkerOfs) != M::SubMarker) SubHeaderError(Index);
  // The length byte can say up to 255; the limit keeps the read inside h.
  const std::size_t len = std::min<std::size_t>(h[M::SubNameLengthOfs], M::MaxNameLength);
  return {GetLE32(h + M::SubStoredOfs), GetLE32(h + M::SubUnpackedOfs),
          std::string(reinterpret_cast<const char*>(h + M::SubNameOfs), len)};
}

// Clears the compressor pointer however the run ends.
struct CompressorScope {
  TLZRW1KH*& Slot;
  ~CompressorScope() { Slot = nullptr; }
};

}  // namespace

TMultiStream::TMultiStream(TComponent* AOwner) : TComponent(AOwner) {}

TMultiStream::~TMultiStream() {
  // Clear must run before the members are destroyed: it honours the owned flags, while destroying
  // FList directly would free each stream regardless.
  Destroying();
  Clear();
}

void TMultiStream::CheckIndex(std::int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
}

void TMultiStream::AddStream(const std::string& Name) {
  // FList and FOwned are parallel, so an entry is added to or erased from both together.
  FList.push_back({Name, std::make_unique<TFastMemoryStream>()});
  FOwned.push_back(true);
}

void TMultiStream::DeleteStream(std::int32_t Index) {
  CheckIndex(Index);
  const auto i = static_cast<std::size_t>(Index);
  // Letting go of the pointer first keeps the erase below from deleting the stream.
  if (!FOwned[i]) (void)FList[i].Stream.release();  // not ours to free
  FList.erase(FList.begin() + Index);
  FOwned.erase(FOwned.begin() + Index);
}

void TMultiStream::Clear() {
  while (Count() > 0) DeleteStream(0);
}

const std::string& TMultiStream::Names(std::int32_t Index) const {
  CheckIndex(Index);
  return FList[static_cast<std::size_t>(Index)].Name;
}

// The pointer stays valid while other entries are added, since the stream is allocated on its own;
// it dies with its entry if the container owns it.
TFastMemoryStream* TMultiStream::Streams(std::int32_t Index) const {
  CheckIndex(Index);
  return FList[static_cast<std::size_t>(Index)].Stream.get();
}

void TMultiStream::StartProgress() {
  // Decided once per run: a handler set after this point gets no reports until the next run.
  FProgress = static_cast<bool>(FOnProgress);
  if (FProgress) FOnProgress(this, 0);
}

void TMultiStream::StepProgress() {
  if (!FProgress) return;
  // In a compressed run this is called from the compressor after a block, so the block is counted
  // here. In a raw run FCompressor is null and the caller has already added to FDone.
  if (FCompressor) FDone += FCompressor->LastBlockSize;
  // With a total of zero the percentage stays as it is, which avoids dividing by zero.
  if (FTotal > 0)
    FPercent = ProgressPercent(FDone, FTotal);
  if (FPercent != FLastPercent && FOnProgress) FOnProgress(this, FPercent);
  FLastPercent = FPercent;
}

void TMultiStream::SaveToStream(TStream& Dest) {
  FTotal = FDone = 0;
  FPercent = FLastPercent = 0;
  for (const auto& e : FList) FTotal += e.Stream->Size();
  if (!FCompressed) {
    // Room for the data alone; the headers come on top of it.
    Dest.SetSize(static_cast<std::int32_t>(FTotal));
    Dest.SetPosition(0);
  }
  StartProgress();
  // Holds the place with a total of 0; the same 84 bytes are written again at the end with the
  // real total.
  WriteMainHeader(Dest, FCompressed, Count(), 0);

  std::uint8_t h[SubHeaderSize];
  if (FCompressed) {
    auto lz = std::make_unique<TLZRW1KH>();
    lz->OnProgress = [this](TObject*, std::int32_t) { StepProgress(); };
    lz->SkipCRC = !FCheckCRC;
    FCompressor = lz.get();
    // Declared after lz, so it is destroyed first and FCompressor is null before the compressor is
    // freed, even when an exception leaves the block.
    CompressorScope scope{FCompressor};
    for (const auto& e : FList) {
      TFastMemoryStream* s = e.Stream.get();
      // CompressStream reads from the current position, so the rewind makes a compressed entry
      // hold the whole stream. A raw entry below starts at the stream's position instead.
      s->SetPosition(0);
      const std::int32_t at = Dest.Position();
      std::memset(h, 0, sizeof h);
      // The packed size is known only after compression, so a blank sub-header keeps the place. It
      // is filled in at its remembered position, and Dest then returns to the end of the data.
      Dest.WriteBuffer(h, sizeof h);
      lz->CompressStream(s, &Dest);
      s->SetPosition(0);
      const std::int32_t end = Dest.Position();
      MakeSubHeader(h, lz->BytesOut, s->Size(), e.Name);
      Dest.SetPosition(at);
      Dest.WriteBuffer(h, sizeof h);
      Dest.SetPosition(end);
    }
  } else {
    for (const auto& e : FList) {
      TFastMemoryStream* s = e.Stream.get();
      // A stream positioned past its end has nothing left to write.
      const std::int32_t stored = std::max(0, s->Size() - s->Position());
      MakeSubHeader(h, stored, 0, e.Name);
      Dest.WriteBuffer(h, sizeof h);
      // The test matters because CopyFrom with a count of 0 means the whole source, as
      // SaveStreamToFile uses it.
      if (stored > 0) Dest.CopyFrom(*s, stored);
      FDone += stored;
      StepProgress();
      // A start position chosen by the caller therefore holds for one raw save; the next one
      // writes the stream from its beginning.
      s->SetPosition(0);
    }
    // The size set up front may exceed what was written when a stream was
    // saved from past its start; the container ends after its last entry.
    const std::int32_t end = Dest.Position();
    if (Dest.Size() > end) Dest.SetSize(end);
  }
  // Dest ends up right behind the main header, at byte 84, not behind the data.
  Dest.SetPosition(0);
  WriteMainHeader(Dest, FCompressed, Count(), FTotal);
  if (FOnDone) FOnDone(this);
}

void TMultiStream::SaveToFile(const std::string& FileName) {
  TOutputFile f(FileName);
  SaveToStream(f);
  // Reached only if the save did not throw.
  f.Commit();
}

void TMultiStream::LoadFromStream(TStream& Source) {
  FLastPercent = 0;
  // The old entries go before anything is read, so a failed load does not bring them back; it
  // leaves the list empty or with the entries read so far.
  Clear();
  const TMainHeader m = ReadMainHeader(Source);
  // A total of 2 GiB or more turns negative here, and StepProgress then leaves the percentage at
  // 0.
  FTotal = static_cast<std::int32_t>(m.Total);
  FPercent = 0;
  FDone = 0;
  StartProgress();
  CheckMainHeader(m);

  // The container's own setting replaces the current one and applies to later saves too.
  FCompressed = m.Compressed == 1;
  std::unique_ptr<TLZRW1KH> lz;
  if (FCompressed) {
    lz = std::make_unique<TLZRW1KH>();
    lz->OnProgress = [this](TObject*, std::int32_t) { StepProgress(); };
    lz->SkipCRC = !FCheckCRC;
  }

  FCompressor = lz.get();
  CompressorScope scope{FCompressor};
  for (std::int32_t i = 0; i < m.Count; ++i) {
    const TSubHeader h = ReadSubHeader(Source, i);
    // Added before its data is read, so an entry whose data fails stays in the list.
    AddStream(h.Name);
    TFastMemoryStream* s = FList.back().Stream.get();
    s->SetPosition(0);
    if (FCompressed) {
      lz->DecompressStream(&Source, s);
    } else {
      const auto stored = static_cast<std::int32_t>(h.Stored);
      // Catches stored sizes of 0x80000000 and more, which the cast made negative.
      if (stored < 0) SubHeaderError(i);
      // Refused before the entry's memory is grown for data that is not there.
      const std::int32_t at = Source.Position();
      if (at >= 0) {
        const std::int32_t size = Source.Size();
        // The first entry's data starts at 84 + 144 = 228; in a source of 300 bytes a stored size
        // of 100 exceeds the 72 left and raises.
        if (size >= at && std::int64_t{stored} > std::int64_t{size} - at) throw EReadError();
      }
      if (stored > 0) s->CopyFrom(Source, stored);
      FDone += stored;
      StepProgress();
    }
  }
  if (FOnDone) FOnDone(this);
}

void TMultiStream::SaveStreamToFile(std::int32_t Index, const std::string& FileName) {
  TFastMemoryStream* s = Streams(Index);
  TOutputFile f(FileName);
  const std::int32_t pos = s->Position();
  // A count of 0 copies the whole stream whatever its position, which is why the position is saved
  // and put back around it.
  f.CopyFrom(*s, 0);
  s->SetPosition(pos);
  f.Commit();
}

using M = TMultiStream;  // the header table

TMultiStreamReader::TMultiStreamReader(TStream& Source, bool CheckCRC, TProgressEvent OnProgress)
    : FSource(Source), FOnProgress(std::move(OnProgress)) {
  const std::int32_t at = Source.Position();
  // A source that reports a negative position leaves FEnd at -1, which switches off the checks
  // against the end.
  if (at >= 0) FEnd = Source.Size();
  const TMainHeader m = ReadMainHeader(Source);
  CheckMainHeader(m);
  // Widened from unsigned, so totals of 2 GiB and more stay positive here.
  FTotal = m.Total;
  FCompressed = m.Compressed == 1;
  FCount = m.Count;
  if (FCompressed) {
    FCompressor = std::make_unique<TLZRW1KH>();
    FCompressor->SkipCRC = !CheckCRC;
    if (FOnProgress)
      FCompressor->OnProgress = [this](TObject*, std::int32_t) { Step(FCompressor->LastBlockSize); };
  }
  // The sender is null because this class is not a TObject. The report comes after the checks, so
  // a refused header gives none.
  if (FOnProgress) FOnProgress(nullptr, 0);
}

TMultiStreamReader::~TMultiStreamReader() = default;

// Needs FOnProgress to be set; both callers see to that. Skipped entries are not counted, so a run
// that skips some can end below 100.
void TMultiStreamReader::Step(std::int64_t Bytes) {
  FDone += Bytes;
  if (FTotal <= 0) return;
  const std::int32_t percent = ProgressPercent(FDone, FTotal);
  if (percent != FLastPercent) FOnProgress(nullptr, percent);
  FLastPercent = percent;
}

bool TMultiStreamReader::Next() {
  // Entries are found only by walking the container, so unread data must be passed before the next
  // sub-header can be read.
  if (FPending) Skip();
  // FIndex starts at -1: with two entries it goes to 0, then 1, and the third call answers false
  // with the last entry's name and sizes still in place.
  if (FIndex + 1 >= FCount) return false;
  ++FIndex;
  TSubHeader h = ReadSubHeader(FSource, FIndex);
  FStored = h.Stored;
  FUnpacked = h.Unpacked;
  // Raw sizes are later cast to 32-bit signed values. A compressed entry's stored size is not used
  // to find its end, so it is not checked.
  if (!FCompressed && FStored > 0x7FFFFFFFu) SubHeaderError(FIndex);
  FName = std::move(h.Name);
  FPending = true;
  return true;
}

// Moves forward over bytes that must be there.
void TMultiStreamReader::SkipBytes(std::int64_t Bytes) {
  const std::int64_t at = FSource.Position();
  if (at < 0 || (FEnd >= 0 && Bytes > FEnd - at)) throw EReadError();
  // The comparison catches a source that stops short of the requested place instead of raising.
  if (FSource.Seek(static_cast<std::int32_t>(Bytes), 1) != at + Bytes) throw EReadError();
}

std::int64_t TMultiStreamReader::CopyTo(TStream& Dest) {
  if (!FPending) return 0;
  // Cleared before reading, so a second call writes nothing, and after a failure Next does not try
  // to skip data that is already partly consumed.
  FPending = false;
  if (FCompressed) {
    FCompressor->DecompressStream(&FSource, &Dest);
    // Taken as unsigned, so a counter with its top bit set is answered as 2 GiB or more, not as a
    // negative size.
    return static_cast<std::uint32_t>(FCompressor->BytesOut);
  }
  const auto stored = static_cast<std::int32_t>(FStored);
  // Refused before anything is written for data that is not there.
  const std::int64_t at = FSource.Position();
  if (at >= 0 && FEnd >= 0 && stored > FEnd - at) throw EReadError();
  if (stored > 0) Dest.CopyFrom(FSource, stored);
  if (FOnProgress) Step(stored);
  return stored;
}

void TMultiStreamReader::Skip() {
  if (!FPending) return;
  FPending = false;
  if (!FCompressed) {
    SkipBytes(FStored);
    return;
  }
  // Walks the stream's framing: the magic, each block by its size word up to the end word 0, then
  // the CRC, which is read only to land on the next sub-header.
  TLZRW1KH::ReadStreamStart(FSource);
  while (const std::int32_t n = TLZRW1KH::ReadBlockSize(FSource)) SkipBytes(n);
  (void)TLZRW1KH::ReadStreamCRC(FSource);
}

}  // namespace quellix

namespace quellix {

TMultiStreamWriter::TMultiStreamWriter(TStream& Dest, std::int64_t Total, TProgressEvent OnProgress)
    : FDest(Dest), FOnProgress(std::move(OnProgress)), FTotal(Total) {
  if (FOnProgress) FOnProgress(this, 0);
  // Count and total are not known yet; Finish overwrites this header. The Total given here serves
  // the percentages only.
  WriteMainHeader(FDest, true, 0, 0);
}

// The steps a save reports for an entry: one per block of 32768 bytes.
void TMultiStreamWriter::Step(std::int64_t Unpacked) {
  if (!FOnProgress) return;
  // For 70000 bytes out of a total of 70000 the steps are 32768, 32768 and 4464, reporting 47, 94
  // and 100.
  for (std::int64_t left = Unpacked; left > 0; left -= TLZRW1KH::BlockSize) {
    FDone += std::min<std::int64_t>(left, TLZRW1KH::BlockSize);
    const std::int32_t percent = FTotal > 0 ? ProgressPercent(FDone, FTotal) : FLastPercent;
    if (percent != FLastPercent) FOnProgress(this, percent);
    FLastPercent = percent;
  }
}

void TMultiStreamWriter::BeginEntry(const std::string& Name) {
  FName = Name;
  // EndEntry comes back to this position to replace the blank sub-header written next.
  FEntryAt = FDest.Position();
  std::uint8_t h[TMultiStream::SubHeaderSize] = {};
  FDest.WriteBuffer(h, sizeof h);
  TLZRW1KH::WriteStreamStart(FDest);
  FCrc = 0;
  FStored = 0;
  FEntryUnpacked = 0;
}

void TMultiStreamWriter::AddBlocks(const std::uint8_t* Data, std::int32_t Size, TFastMemoryStream& Records,
                                   std::int32_t Stored) {
  // The CRC runs over the unpacked bytes in call order, so pieces compressed in parallel must
  // still be handed over in sequence.
  UpdateCRC(FCrc, Data, Size);
  FDest.WriteBuffer(Records.Memory(), Records.Size());
  // Passed separately because Records also holds a size word per block, which Stored leaves out.
  FStored += Stored;
  FEntryUnpacked += Size;
  FUnpacked += Size;
  Step(Size);
}

void TMultiStreamWriter::EndEntry() {
  TLZRW1KH::WriteStreamEnd(FDest, FCrc);
  // Taken after the end word and CRC, so the next entry starts behind them.
  const std::int32_t end = FDest.Position();
  std::uint8_t h[TMultiStream::SubHeaderSize];
  MakeSubHeader(h, FStored, FEntryUnpacked, FName);
  FDest.SetPosition(FEntryAt);
  FDest.WriteBuffer(h, sizeof h);
  FDest.SetPosition(end);
  // Finish writes this count, so an entry without its EndEntry is not announced.
  ++FCount;
}

void TMultiStreamWriter::Finish() {
  FDest.SetPosition(0);
  // The total is what AddBlocks really received, not the sum expected at construction.
  WriteMainHeader(FDest, true, FCount, FUnpacked);
}

}  // namespace quellix
