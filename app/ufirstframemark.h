#pragma once
// The first-frame mark of the start-up benchmark, apart from Qt so that the
// benchmark's bare window writes exactly what the program writes: with
// QUELLIX_FIRST_FRAME_FD=<n> in the environment, "frame <peak resident kB>\n"
// on descriptor n.

namespace quellix {

// Writes the mark for this process, if QUELLIX_FIRST_FRAME_FD names a descriptor.
void WriteFirstFrameMark();

}  // namespace quellix
