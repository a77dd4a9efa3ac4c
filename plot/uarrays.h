#pragma once
// Growable arrays of fixed-size raw elements, and an integer array on top.

#include <cstdint>
#include <memory>

#include "platform/exception.h"

namespace quellix {

class TStream;

namespace uarrays {
// An index outside 0 .. Count - 1 (or a negative count).
class EOutofRange : public Exception {
 public:
  EOutofRange() : Exception("Out of range!") {}
};
}  // namespace uarrays

// An array stream whose header cannot be right: negative count, element size
// below 1 or above kMaxStreamElementSize, or more bytes than 32 bits can count.
// Largest element size a stream may announce: even an empty array keeps room
// for 64 elements, so a larger size would let 8 bytes of stream claim
// gigabytes. The kit's own arrays use 4, 8 and 32.
constexpr std::int32_t kMaxStreamElementSize = 65536;

class EArrayStreamError : public Exception {
 public:
  EArrayStreamError() : Exception("Invalid array stream") {}
};

// What every array has: an element size and a count. The virtual operations
// are declared in this order; Create (re)initialises the array empty with the
// given element size.
class TAbstractArray {
 public:
  TAbstractArray() = default;
  TAbstractArray(const TAbstractArray&) = delete;
  TAbstractArray& operator=(const TAbstractArray&) = delete;
  virtual ~TAbstractArray() = default;

  virtual void* ItemAddress(std::int32_t Index) = 0;
  virtual void SetCount(std::int32_t N) = 0;
  virtual void Create(std::int32_t ElementSize) = 0;
  virtual void Assign(TAbstractArray* Source) = 0;
  virtual void SetItem(std::int32_t Index, const void* Item) = 0;
  virtual void GetItem(std::int32_t Index, void* Buffer) = 0;
  virtual void Add(const void* Item) = 0;
  virtual void Clear() = 0;
  virtual void Delete(std::int32_t Index) = 0;
  virtual void SaveToStream(TStream& Stream) = 0;
  virtual void LoadFromStream(TStream& Stream) = 0;

  std::int32_t Count() const { return FCount; }
  std::int32_t ElementSize() const { return FElementSize; }

 protected:
  std::int32_t FElementSize = 0;
  std::int32_t FCount = 0;
};

// One heap block of FCapacity elements; the capacity follows the count in
// steps of 64 elements, up and down, and always exceeds the count.
class TDArray : public TAbstractArray {
 public:
  explicit TDArray(std::int32_t ElementSize);
  ~TDArray() override;

  // Unchecked: the address of element Index inside the block.
  void* ItemAddress(std::int32_t Index) override;
  // N >= 0; a negative N raises EOutofRange and changes nothing. Elements
  // beyond the old count are zero.
  void SetCount(std::int32_t N) override;
  void Create(std::int32_t ElementSize) override;
  void Assign(TAbstractArray* Source) override;
  void SetItem(std::int32_t Index, const void* Item) override;
  void GetItem(std::int32_t Index, void* Buffer) override;
  void Add(const void* Item) override;
  void Clear() override;
  // Removes element Index; an index outside 0 .. Count - 1 does nothing.
  void Delete(std::int32_t Index) override;
  // Count (int32), ElementSize (int32), then the elements as little-endian
  // words (numbers of the element's size, or of 8 bytes in larger records).
  void SaveToStream(TStream& Stream) override;
  void LoadFromStream(TStream& Stream) override;

  std::uint32_t Capacity() const { return FCapacity; }
  const void* Data() const { return FData; }

 private:
  void AdjustCapacity(std::int32_t N);
  // Fresh storage for Count elements of ElementSize bytes; contents undefined.
  void Reshape(std::int32_t ElementSize, std::int32_t Count);
  void CheckIndex(std::int32_t Index) const;

  std::uint32_t FCapacity = 0;
  unsigned char* FData = nullptr;
};

// Signed 32-bit integers in a TDArray of element size 4.
class TIntegerArray {
 public:
  TIntegerArray();
  std::int32_t Count() const { return FArray->Count(); }
  std::int32_t Get(std::int32_t Index) const;
  void SetCount(std::int32_t N) { FArray->SetCount(N); }
  void Add(std::int32_t Value) { FArray->Add(&Value); }
  TDArray& Array() { return *FArray; }

 private:
  std::unique_ptr<TDArray> FArray;
};

}  // namespace quellix
