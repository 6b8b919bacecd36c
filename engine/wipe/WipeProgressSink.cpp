#include "engine/wipe/WipeProgressSink.h"

WipeProgressSink::~WipeProgressSink() = default;

const char* const WipeProgressSink::NotOverwritten = "not overwritten";
const char* const WipeProgressSink::NotRemoved = "not removed";
const char* const WipeProgressSink::HardLinked = "hard-linked, name removed";
