// The photographs the programs read are decoded JPEGs: a synthetic photograph sent
// through a JPEG encoder and decoder as the gate camera and GDI+ would (colour
// encoding with subsampled chroma, the green channel taken as gray).
#pragma once

#include "tests/support/SyntheticPhotos.h"

namespace qenta::testing {

// Gate cameras encode at 75 to 90: the quality of the index-th photograph of a set.
int GateJpegQuality(int index);
// Ordinary photographs also come from cameras set to save space, down to 60.
int WideJpegQuality(int index);

void JpegRoundTrip(SyntheticPhoto& photo, int quality);

} // namespace qenta::testing
