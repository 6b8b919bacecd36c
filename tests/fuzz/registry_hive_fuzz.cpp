// libFuzzer driver over the hive reader: every text it reads without
// problems must survive being written and read again (HiveRoundTrip.h).
// Built only when clang compiles the project; not part of the suite.
//
//   fuzz_registry_hive [corpus folder] [-max_len=4096] ...

#include "support/HiveRoundTrip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString fault = qortest::hiveRoundTripFault(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!fault.isNull()) {
        std::fprintf(stderr, "%s\n", qPrintable(fault));
        std::abort();
    }
    return 0;
}
