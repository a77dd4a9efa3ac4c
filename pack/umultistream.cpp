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

// "WMST" and the main header.
void WriteMainHeader(TStream& Dest, bool Compressed, std::int32_t Count, std::int64_t Total) {
  using M = TMultiStream;
  std::uint8_t file[M::MagicSize + M::MainHeaderSize] = {'W', 'M', 'S', 'T'};
  std::uint8_t* h = file + M::MagicSize;
  PutLE32(h + M::MainSignatureOfs, M::Signature);
  PutLE32(h + M::MainCompressedOfs, Compressed ? 1 : 0);
  PutLE32(h + M::MainCountOfs, static_cast<std::uint32_t>(Count));
  PutLE32(h + M::MainTotalOfs, static_cast<std::uint32_t>(Total));
  Dest.WriteBuffer(file, sizeof file);
}

void MakeSubHeader(std::uint8_t* h, std::int64_t Stored, std::int64_t Unpacked, const std::string& Name) {
  using M = TMultiStream;
  std::memset(h, 0, M::SubHeaderSize);
  PutLE32(h + M::SubMarkerOfs, M::SubMarker);
  PutLE32(h + M::SubStoredOfs, static_cast<std::uint32_t>(Stored));
  PutLE32(h + M::SubUnpackedOfs, static_cast<std::uint32_t>(Unpacked));
  const std::size_t n = std::min(Name.size(), std::size_t{M::MaxNameLength});
  h[M::SubNameLengthOfs] = static_cast<std::uint8_t>(n);
  std::memcpy(h + M::SubNameOfs, Name.data(), n);
}

// Clears the compressor pointer however the run ends.
struct CompressorScope {
  TLZRW1KH*& Slot;
  ~CompressorScope() { Slot = nullptr; }
};

}  // namespace

TMultiStream::TMultiStream(TComponent* AOwner) : TComponent(AOwner) {}

TMultiStream::~TMultiStream() {
  Destroying();
  Clear();
}

void TMultiStream::CheckIndex(std::int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
}

void TMultiStream::AddStream(const std::string& Name) {
  FList.push_back({Name, std::make_unique<TFastMemoryStream>()});
  FOwned.push_back(true);
}

void TMultiStream::DeleteStream(std::int32_t Index) {
  CheckIndex(Index);
  const auto i = static_cast<std::size_t>(Index);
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

TFastMemoryStream* TMultiStream::Streams(std::int32_t Index) const {
  CheckIndex(Index);
  return FList[static_cast<std::size_t>(Index)].Stream.get();
}

void TMultiStream::StartProgress() {
  FProgress = static_cast<bool>(FOnProgress);
  if (FProgress) FOnProgress(this, 0);
}

void TMultiStream::StepProgress() {
  if (!FProgress) return;
  if (FCompressor) FDone += FCompressor->LastBlockSize;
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
    Dest.SetSize(static_cast<std::int32_t>(FTotal));
    Dest.SetPosition(0);
  }
  StartProgress();
  WriteMainHeader(Dest, FCompressed, Count(), 0);

  std::uint8_t h[SubHeaderSize];
  if (FCompressed) {
    auto lz = std::make_unique<TLZRW1KH>();
    lz->OnProgress = [this](TObject*, std::int32_t) { StepProgress(); };
    lz->SkipCRC = !FCheckCRC;
    FCompressor = lz.get();
    CompressorScope scope{FCompressor};
    for (const auto& e : FList) {
      TFastMemoryStream* s = e.Stream.get();
      s->SetPosition(0);
      const std::int32_t at = Dest.Position();
      std::memset(h, 0, sizeof h);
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
      if (stored > 0) Dest.CopyFrom(*s, stored);
      FDone += stored;
      StepProgress();
      s->SetPosition(0);
    }
    // The size set up front may exceed what was written when a stream was
    // saved from past its start; the container ends after its last entry.
    const std::int32_t end = Dest.Position();
    if (Dest.Size() > end) Dest.SetSize(end);
  }
  Dest.SetPosition(0);
  WriteMainHeader(Dest, FCompressed, Count(), FTotal);
  if (FOnDone) FOnDone(this);
}

void TMultiStream::SaveToFile(const std::string& FileName) {
  TOutputFile f(FileName);
  SaveToStream(f);
  f.Commit();
}

void TMultiStream::LoadFromStream(TStream& Source) {
  FLastPercent = 0;
  Clear();
  char magic[MagicSize];
  Source.ReadBuffer(magic, MagicSize);
  if (std::memcmp(magic, "WMST", MagicSize) != 0)
    throw EMultiStream("EMultiStream: This is not MultiStream File");
  std::uint8_t m[MainHeaderSize];
  Source.ReadBuffer(m, sizeof m);
  FTotal = static_cast<std::int32_t>(GetLE32(m + MainTotalOfs));
  FPercent = 0;
  FDone = 0;
  StartProgress();

  const std::uint32_t flag = GetLE32(m + MainCompressedOfs);
  std::unique_ptr<TLZRW1KH> lz;
  if (flag == 0) {
    FCompressed = false;
  } else if (flag == 1) {
    FCompressed = true;
    lz = std::make_unique<TLZRW1KH>();
    lz->OnProgress = [this](TObject*, std::int32_t) { StepProgress(); };
    lz->SkipCRC = !FCheckCRC;
  } else {
    // No way to read the data of an unknown kind.
    throw EMultiStream("EMultiStream: Error in Main Header");
  }
  if (GetLE32(m + MainSignatureOfs) != Signature) throw EMultiStream("EMultiStream: Error in Main Header");

  // A count too large for the data simply runs into the end of the source
  // (a read error, with the entries before it kept); a negative one is damage.
  const auto count = static_cast<std::int32_t>(GetLE32(m + MainCountOfs));
  if (count < 0) throw EMultiStream("EMultiStream: Error in Main Header");

  FCompressor = lz.get();
  CompressorScope scope{FCompressor};
  std::uint8_t h[SubHeaderSize];
  for (std::int32_t i = 0; i < count; ++i) {
    Source.ReadBuffer(h, sizeof h);
    if (GetLE32(h + SubMarkerOfs) != SubMarker)
      throw EMultiStream("EMultiStream: Error in SubHeader " + std::to_string(i));
    const std::size_t len = std::min<std::size_t>(h[SubNameLengthOfs], MaxNameLength);
    AddStream(std::string(reinterpret_cast<const char*>(h + SubNameOfs), len));
    TFastMemoryStream* s = FList.back().Stream.get();
    s->SetPosition(0);
    if (FCompressed) {
      lz->DecompressStream(&Source, s);
    } else {
      const auto stored = static_cast<std::int32_t>(GetLE32(h + SubStoredOfs));
      if (stored < 0) throw EMultiStream("EMultiStream: Error in SubHeader " + std::to_string(i));
      // Refused before the entry's memory is grown for data that is not there.
      const std::int32_t at = Source.Position();
      if (at >= 0) {
        const std::int32_t size = Source.Size();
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
  f.CopyFrom(*s, 0);
  s->SetPosition(pos);
  f.Commit();
}

using M = TMultiStream;  // the header table

TMultiStreamReader::TMultiStreamReader(TStream& Source, bool CheckCRC, TProgressEvent OnProgress)
    : FSource(Source), FOnProgress(std::move(OnProgress)) {
  const std::int32_t at = Source.Position();
  if (at >= 0) FEnd = Source.Size();
  char magic[M::MagicSize];
  Source.ReadBuffer(magic, M::MagicSize);
  if (std::memcmp(magic, "WMST", M::MagicSize) != 0) throw EMultiStream("EMultiStream: This is not MultiStream File");
  std::uint8_t m[M::MainHeaderSize];
  Source.ReadBuffer(m, sizeof m);
  FTotal = GetLE32(m + M::MainTotalOfs);
  const std::uint32_t flag = GetLE32(m + M::MainCompressedOfs);
  if (flag > 1 || GetLE32(m + M::MainSignatureOfs) != M::Signature)
    throw EMultiStream("EMultiStream: Error in Main Header");
  FCompressed = flag == 1;
  FCount = static_cast<std::int32_t>(GetLE32(m + M::MainCountOfs));
  if (FCount < 0) throw EMultiStream("EMultiStream: Error in Main Header");
  if (FCompressed) {
    FCompressor = std::make_unique<TLZRW1KH>();
    FCompressor->SkipCRC = !CheckCRC;
    if (FOnProgress)
      FCompressor->OnProgress = [this](TObject*, std::int32_t) { Step(FCompressor->LastBlockSize); };
  }
  if (FOnProgress) FOnProgress(nullptr, 0);
}

TMultiStreamReader::~TMultiStreamReader() = default;

void TMultiStreamReader::Step(std::int64_t Bytes) {
  FDone += Bytes;
  if (FTotal <= 0) return;
  const std::int32_t percent = ProgressPercent(FDone, FTotal);
  if (percent != FLastPercent) FOnProgress(nullptr, percent);
  FLastPercent = percent;
}

bool TMultiStreamReader::Next() {
  if (FPending) Skip();
  if (FIndex + 1 >= FCount) return false;
  ++FIndex;
  std::uint8_t h[M::SubHeaderSize];
  FSource.ReadBuffer(h, sizeof h);
  if (GetLE32(h + M::SubMarkerOfs) != M::SubMarker)
    throw EMultiStream("EMultiStream: Error in SubHeader " + std::to_string(FIndex));
  FStored = GetLE32(h + M::SubStoredOfs);
  FUnpacked = GetLE32(h + M::SubUnpackedOfs);
  if (!FCompressed && FStored > 0x7FFFFFFFu)
    throw EMultiStream("EMultiStream: Error in SubHeader " + std::to_string(FIndex));
  const std::size_t len = h[M::SubNameLengthOfs] < M::MaxNameLength ? h[M::SubNameLengthOfs] : M::MaxNameLength;
  FName.assign(reinterpret_cast<const char*>(h + M::SubNameOfs), len);
  FPending = true;
  return true;
}

// Moves forward over bytes that must be there.
void TMultiStreamReader::SkipBytes(std::int64_t Bytes) {
  const std::int64_t at = FSource.Position();
  if (at < 0 || (FEnd >= 0 && Bytes > FEnd - at)) throw EReadError();
  if (FSource.Seek(static_cast<std::int32_t>(Bytes), 1) != at + Bytes) throw EReadError();
}

std::int64_t TMultiStreamReader::CopyTo(TStream& Dest) {
  if (!FPending) return 0;
  FPending = false;
  if (FCompressed) {
    FCompressor->DecompressStream(&FSource, &Dest);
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
  std::uint8_t b[4];
  FSource.ReadBuffer(b, 4);
  if (std::memcmp(b, "LZRW", 4) != 0) throw ELzrw1KHCompressor("LZRW1KH : Wrong format");
  for (;;) {
    FSource.ReadBuffer(b, 4);
    const auto n = static_cast<std::int32_t>(GetLE32(b));
    if (n <= 0) break;
    if (n > TLZRW1KH::BufferSize) throw ELzrw1KHCompressor("LZRW1KH : Wrong format");
    SkipBytes(n);
  }
  FSource.ReadBuffer(b, 4);  // CRC
}

}  // namespace quellix

namespace quellix {

TMultiStreamWriter::TMultiStreamWriter(TStream& Dest, std::int64_t Total, TProgressEvent OnProgress)
    : FDest(Dest), FOnProgress(std::move(OnProgress)), FTotal(Total) {
  if (FOnProgress) FOnProgress(this, 0);
  WriteMainHeader(FDest, true, 0, 0);
}

// The steps a save reports for an entry: one per block of 32768 bytes.
void TMultiStreamWriter::Step(std::int64_t Unpacked) {
  if (!FOnProgress) return;
  for (std::int64_t left = Unpacked; left > 0; left -= TLZRW1KH::BlockSize) {
    FDone += std::min<std::int64_t>(left, TLZRW1KH::BlockSize);
    const std::int32_t percent = FTotal > 0 ? ProgressPercent(FDone, FTotal) : FLastPercent;
    if (percent != FLastPercent) FOnProgress(this, percent);
    FLastPercent = percent;
  }
}

void TMultiStreamWriter::BeginEntry(const std::string& Name) {
  FName = Name;
  FEntryAt = FDest.Position();
  std::uint8_t h[TMultiStream::SubHeaderSize] = {};
  FDest.WriteBuffer(h, sizeof h);
  FDest.WriteBuffer("LZRW", 4);
  FCrc = 0;
  FStored = 0;
  FEntryUnpacked = 0;
}

void TMultiStreamWriter::AddBlocks(const std::uint8_t* Data, std::int32_t Size, TFastMemoryStream& Records,
                                   std::int32_t Stored) {
  UpdateCRC(FCrc, Data, Size);
  FDest.WriteBuffer(Records.Memory(), Records.Size());
  FStored += Stored;
  FEntryUnpacked += Size;
  FUnpacked += Size;
  Step(Size);
}

void TMultiStreamWriter::EndEntry() {
  std::uint8_t tail[8];
  PutLE32(tail, 0);
  PutLE32(tail + 4, FCrc);
  FDest.WriteBuffer(tail, sizeof tail);
  const std::int32_t end = FDest.Position();
  std::uint8_t h[TMultiStream::SubHeaderSize];
  MakeSubHeader(h, FStored, FEntryUnpacked, FName);
  FDest.SetPosition(FEntryAt);
  FDest.WriteBuffer(h, sizeof h);
  FDest.SetPosition(end);
  ++FCount;
}

void TMultiStreamWriter::Finish() {
  FDest.SetPosition(0);
  WriteMainHeader(FDest, true, FCount, FUnpacked);
}

}  // namespace quellix
