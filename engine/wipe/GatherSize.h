#pragma once

#include <QtGlobal>

// Both wipers gather consecutive chunks of a pass into writes of up to this
// many bytes: few system calls, and requests large enough for the disk to
// run at its pace. The bytes are those of chunk-sized writes. A stop is
// looked at between two such writes, so it takes effect within this much
// writing.
constexpr quint64 kGatherSize = quint64(1) << 20;
