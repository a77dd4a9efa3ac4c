/*
 * Stores world windows by address in a general array; the 64th entry pushes out the one at index
 * 0.
 */
#include "plot/ulastscale.h"

namespace quellix {

TLastScales::TLastScales() : FArray(std::make_unique<TDArray>(32)) {}

TWorldRect TLastScales::Get(std::int32_t Index) const {
  TWorldRect r;
  FArray->GetItem(Index, &r);
  return r;
}

void TLastScales::Push(const TWorldRect& R) {
  FArray->Add(&R);
  if (FArray->Count() >= 64) FArray->Delete(0);
}

}  // namespace quellix
