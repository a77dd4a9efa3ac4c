#pragma once
// The point list drawn by line drawers: X, Y and a Connected flag per point.

#include <cstdint>
#include <memory>

#include "platform/exception.h"
#include "plot/uarrays.h"

namespace quellix {

namespace upoints {
class EOutofRange : public Exception {
 public:
  EOutofRange() : Exception("Out of range!") {}
};
}  // namespace upoints

// The three inner arrays of a point list disagree on their count.
class EImpossibleCondition : public Exception {
 public:
  EImpossibleCondition() : Exception("Ack!") {}
};

struct TPointEntry {
  double X;
  double Y;
  std::int32_t Connected;
};

class TPoints {
 public:
  TPoints();
  TPoints(const TPoints&) = delete;
  TPoints& operator=(const TPoints&) = delete;
  virtual ~TPoints();

  void Clear();
  std::int32_t Count() const;
  // Connected nonzero joins the point to the previous one; zero starts a new piece.
  void Add(std::int32_t Connected, double X, double Y);
  TPointEntry GetPoint(std::int32_t Index) const;
  // Raise upoints::EOutofRange for an index outside 0 .. Count - 1.
  double GetX(std::int32_t Index) const;
  double GetY(std::int32_t Index) const;

 protected:
  std::unique_ptr<TDArray> FX;
  std::unique_ptr<TDArray> FY;
  std::unique_ptr<TIntegerArray> FFlags;
};

}  // namespace quellix
