#include "app/uwindowplace.h"

#include <algorithm>

namespace quellix {

namespace {

// Length Size no longer than Room (but no shorter than Least), and a start
// that keeps it inside [From, From + Room) as far as it fits.
void Fit(int& Start, int& Size, int From, int Room, int Least) {
  Size = std::max(std::min(Size, Room), Least);
  const long long last = static_cast<long long>(From) + Room - Size;
  Start = static_cast<int>(std::clamp(static_cast<long long>(Start), static_cast<long long>(From),
                                      std::max(static_cast<long long>(From), last)));
}

}  // namespace

TWindowRestore RestoreWindowPlace(TPlace Stored, TPlace Available, TPlace Least) {
  TWindowRestore r;
  r.Shown = Stored;
  if (Available.W <= 0 || Available.H <= 0) return r;  // no screen to fit to
  r.SizeCut = Stored.W > Available.W || Stored.H > Available.H;
  Fit(r.Shown.X, r.Shown.W, Available.X, Available.W, Least.W);
  Fit(r.Shown.Y, r.Shown.H, Available.Y, Available.H, Least.H);
  return r;
}

TPlace PlaceToStore(TPlace Stored, const TWindowRestore& Restored, TPlace Now, bool PositionKnown) {
  const bool resized = Now.W != Restored.Shown.W || Now.H != Restored.Shown.H;
  const bool moved = PositionKnown && (Now.X != Restored.Shown.X || Now.Y != Restored.Shown.Y);
  TPlace keep = Now;
  if (!PositionKnown) keep.X = Stored.X, keep.Y = Stored.Y;  // 0, 0 is no position
  if (Restored.SizeCut && !resized && !moved) keep = Stored;
  if (!PositionKnown && !resized) keep.W = Stored.W, keep.H = Stored.H;
  return keep;
}

}  // namespace quellix
