/*
 * Stores points as three parallel arrays in which one index means one point. Add and Clear change
 * all three together, and Count raises an exception once their lengths differ.
 */
#include "plot/upoints.h"

#include <cstring>

namespace quellix {

TPoints::TPoints()
    : FX(std::make_unique<TDArray>(8)),
      FY(std::make_unique<TDArray>(8)),
      FFlags(std::make_unique<TIntegerArray>()) {}

TPoints::~TPoints() {
  FFlags.reset();
  FX.reset();
  FY.reset();
}

void TPoints::Clear() {
  FX->SetCount(0);
  FY->SetCount(0);
  FFlags->SetCount(0);
}

std::int32_t TPoints::Count() const {
  if (FX->Count() == FY->Count() && FFlags->Count() == FY->Count()) return FX->Count();
  throw EImpossibleCondition();
}

void TPoints::Add(std::int32_t Connected, double X, double Y) {
  // An exception between these appends leaves the lengths unequal, and from then on Count and
  // GetPoint raise EImpossibleCondition.
  FX->Add(&X);
  FY->Add(&Y);
  FFlags->Add(Connected);
}

TPointEntry TPoints::GetPoint(std::int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw upoints::EOutofRange();
  TPointEntry e;
  FX->GetItem(Index, &e.X);
  FY->GetItem(Index, &e.Y);
  e.Connected = FFlags->Get(Index);
  return e;
}

double TPoints::GetX(std::int32_t Index) const {
  // Checks only its own array, unlike GetPoint, which compares all three through Count.
  if (Index < 0 || Index >= FX->Count()) throw upoints::EOutofRange();
  double v;
  std::memcpy(&v, FX->ItemAddress(Index), sizeof v);
  return v;
}

double TPoints::GetY(std::int32_t Index) const {
  if (Index < 0 || Index >= FY->Count()) throw upoints::EOutofRange();
  double v;
  std::memcpy(&v, FY->ItemAddress(Index), sizeof v);
  return v;
}

}  // namespace quellix
