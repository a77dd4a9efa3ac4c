// The main window's place at start and at close, on screens given as
// rectangles.

#include <gtest/gtest.h>

#include "app/uwindowplace.h"

using namespace quellix;

namespace {

// Puts all four numbers in one string, so a single comparison checks a whole place and a failure
// prints it readably: {100, 80, 700, 500} gives "100,80 700x500".
std::string Text(TPlace P) {
  return std::to_string(P.X) + "," + std::to_string(P.Y) + " " + std::to_string(P.W) + "x" +
         std::to_string(P.H);
}

// This least size wins over the screen: on a 400x300 area the window still comes out 620x400,
// larger than the area.
const TPlace kLeast{0, 0, 620, 400};

// A window that fits is only shifted: at 900,700 with 700x500 on 1280x1024 it lands on 1280 - 700
// = 580 and 1024 - 500 = 524. The far out of range row has an X to which the width cannot be added
// in 32 bits.
TEST(WindowPlace, ARestoredWindowIsBroughtOntoTheAvailableArea) {
  const struct {
    const char* What;
    TPlace Stored, Available;
    const char* Shown;
    // True only where the shown size is smaller than the stored one; a shift alone leaves it
    // false.
    bool Cut;
  } cases[] = {
      {"inside stays", {100, 80, 700, 500}, {0, 0, 1280, 1024}, "100,80 700x500", false},
      {"past the bottom right", {900, 700, 700, 500}, {0, 0, 1280, 1024}, "580,524 700x500", false},
      {"left of the area moves right", {-5, 100, 640, 480}, {0, 0, 800, 600}, "0,100 640x480", false},
      {"under a top panel moves down", {10, 0, 640, 480}, {0, 28, 1280, 996}, "10,28 640x480", false},
      {"on a second screen stays", {1400, 50, 640, 480}, {1280, 0, 1920, 1080}, "1400,50 640x480", false},
      {"larger than a scaled screen is cut", {202, 160, 800, 600}, {0, 0, 640, 512}, "0,0 640x512", true},
      {"no smaller than the window allows", {0, 0, 800, 600}, {0, 0, 400, 300}, "0,0 620x400", true},
      {"exactly the area fits", {0, 0, 800, 600}, {0, 0, 800, 600}, "0,0 800x600", false},
      {"far out of range", {2147483647, -2147483647, 700, 500}, {0, 0, 1280, 1024}, "580,0 700x500", false},
      {"no screen: as stored", {202, 160, 800, 600}, {0, 0, 0, 0}, "202,160 800x600", false},
  };
  for (const auto& c : cases) {
    const TWindowRestore r = RestoreWindowPlace(c.Stored, c.Available, kLeast);
    EXPECT_EQ(Text(r.Shown), c.Shown) << c.What;
    EXPECT_EQ(r.SizeCut, c.Cut) << c.What;
  }
}

// A run that had to cut the stored size, or that cannot read the window's
// position, writes the stored values back until the user moves or resizes
// the window; an ordinary run writes where the window is.
TEST(WindowPlace, AtCloseTheStoredPlaceIsKeptUnlessTheUserPlacedTheWindow) {
  const TPlace stored{202, 160, 800, 600};
  const TWindowRestore cut = RestoreWindowPlace(stored, {0, 0, 640, 512}, kLeast);
  const TWindowRestore whole = RestoreWindowPlace(stored, {0, 0, 1280, 1024}, kLeast);
  const struct {
    const char* What;
    // Refers to the locals above, which must outlive the table.
    const TWindowRestore& Restored;
    TPlace Now;
    // When false, the X and Y in Now do not count: the stored 202,160 is kept, while a changed
    // size is still written.
    bool PositionKnown;
    // "Left alone" means Now equals the place shown, not the stored one. After a cut, moving down
    // by 5 therefore stores the cut 640x512 as well.
    const char* Kept;
  } cases[] = {
      {"cut, left alone", cut, {0, 0, 640, 512}, true, "202,160 800x600"},
      {"cut, then moved", cut, {0, 5, 640, 512}, true, "0,5 640x512"},
      {"cut, then resized", cut, {0, 0, 630, 500}, true, "0,0 630x500"},
      {"whole, left alone", whole, {202, 160, 800, 600}, true, "202,160 800x600"},
      {"whole, then moved", whole, {300, 200, 800, 600}, true, "300,200 800x600"},
      {"no position, left alone", whole, {0, 0, 800, 600}, false, "202,160 800x600"},
      {"no position, resized", whole, {0, 0, 900, 700}, false, "202,160 900x700"},
      {"no position, cut, left alone", cut, {0, 0, 640, 512}, false, "202,160 800x600"},
      {"no position, cut, resized", cut, {0, 0, 630, 500}, false, "202,160 630x500"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Text(PlaceToStore(stored, c.Restored, c.Now, c.PositionKnown)), c.Kept) << c.What;
}

}  // namespace
