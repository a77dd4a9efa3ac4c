#pragma once
// Where the main window is shown at start and what its place in the
// settings becomes at close. A stored place is brought onto the screen's
// available area: no larger than it (though not below the window's least
// size) and moved until it lies inside. A run that could not honour the
// stored size (the screen is too small, as with a large scale factor) or
// that cannot know the window's position (Wayland reads every position as
// 0, 0) writes the stored values back, unless the user moved or resized
// the window.
//
//   TWindowRestore r = RestoreWindowPlace({202, 160, 800, 600}, {0, 0, 640, 512}, {620, 400});
//   r.Shown;    // {0, 0, 640, 512}
//   r.SizeCut;  // true: a later run on the larger screen still gets 800 x 600
//   PlaceToStore({202, 160, 800, 600}, r, {0, 0, 640, 512}, true);  // {202, 160, 800, 600}

namespace quellix {

struct TPlace {
  int X = 0, Y = 0, W = 0, H = 0;
  friend bool operator==(const TPlace&, const TPlace&) = default;
};

struct TWindowRestore {
  TPlace Shown;          // where the window is put
  bool SizeCut = false;  // the available area cannot hold the stored size
};

// Stored: the settings' place and size; Available: the screen's area
// without panels; Least: the window's minimum width and height.
TWindowRestore RestoreWindowPlace(TPlace Stored, TPlace Available, TPlace Least);

// What the settings keep at close. Now is the window's normal place;
// PositionKnown is false where the platform reports no window position.
TPlace PlaceToStore(TPlace Stored, const TWindowRestore& Restored, TPlace Now, bool PositionKnown);

}  // namespace quellix
