#pragma once
// The vector registers' upper halves. Code built for the baseline vector
// units (all of zsurf's) runs at a fraction of its speed while the upper
// halves of the wide registers are marked in use: each such instruction
// then waits on the upper half it keeps. A library's wide code that returns
// without clearing them (Qt's text drawing does, here) leaves them so until
// something clears them; in a test loop of plain double arithmetic on the
// machines here, that made it 7 times slower, and a frame of the solid
// surface after the box's labels about 1.5 times.

namespace zsurf {

// Marks the upper halves of the vector registers unused (VZEROUPPER), where
// the processor has them; elsewhere does nothing. Safe between any two
// calls of zsurf's own code, which keeps nothing there.
void ClearUpperVectorHalves();

}  // namespace zsurf
