#pragma once
// Bounded history of world windows, newest last.

#include <cstdint>
#include <memory>

#include "plot/uarrays.h"

namespace quellix {

struct TWorldRect {
  double X0;
  double Y0;
  double X1;
  double Y1;
};
static_assert(sizeof(TWorldRect) == 32);

class TLastScales {
 public:
  TLastScales();
  TLastScales(const TLastScales&) = delete;
  TLastScales& operator=(const TLastScales&) = delete;
  virtual ~TLastScales() = default;

  std::int32_t Count() const { return FArray->Count(); }
  // Drops the newest entries when N is below Count.
  void SetCount(std::int32_t N) { FArray->SetCount(N); }
  // Raises uarrays::EOutofRange for an index outside 0 .. Count - 1.
  TWorldRect Get(std::int32_t Index) const;
  // Appends R; from 64 entries on the oldest is dropped, so at most 63 remain.
  void Push(const TWorldRect& R);

 private:
  std::unique_ptr<TDArray> FArray;
};

}  // namespace quellix
