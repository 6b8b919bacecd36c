/*
 * Holds every method's passes as WipePass values and turns one pass into buffer bytes. wipePass
 * picks a pass by method and 0-based index, giving None for anything outside the table.
 * fillWipePass then fills a buffer from that pass, taking random bytes from whatever function the
 * caller hands it. This is how the class form and the flat form share one table.
 */
#include "engine/wipe/WipePatterns.h"

#include <cstring>

namespace {

WipePass byte(quint8 b)
{
    // A default WipePass is None with all three bytes 0; these builders set only what their kind
    // reads.
    WipePass p;
    p.kind = WipePass::Byte;
    p.bytes[0] = b;
    return p;
}

WipePass randomPass()
{
    WipePass p;
    p.kind = WipePass::Random;
    return p;
}

WipePass triple(quint8 a, quint8 b, quint8 c)
{
    WipePass p;
    p.kind = WipePass::Triple;
    p.bytes[0] = a;
    p.bytes[1] = b;
    p.bytes[2] = c;
    return p;
}

// Peter Gutmann's 35 passes in their published order.
WipePass gutmannPass(unsigned pass)
{
    // Eight random passes: 0 to 3 and 31 to 34.
    if (pass <= 3 || (pass >= 31 && pass <= 34))
        return randomPass();
    if (pass >= 9 && pass <= 24)
        return byte(static_cast<quint8>((pass - 9) * 0x11));
    switch (pass) {
    case 4:
        return byte(0x55);
    case 5:
        return byte(0xAA);
    case 6:
    // Passes 25 to 27 repeat the triples of passes 6 to 8.
    case 25:
        return triple(0x92, 0x49, 0x24);
    case 7:
    case 26:
        return triple(0x49, 0x24, 0x92);
    case 8:
    case 27:
        return triple(0x24, 0x92, 0x49);
    case 28:
        return triple(0x6D, 0xB6, 0xDB);
    case 29:
        return triple(0xB6, 0xDB, 0x6D);
    case 30:
        return triple(0xDB, 0x6D, 0xB6);
    default:
        // Reached only for pass 35 and above.
        return WipePass();
    }
}

}  // namespace

WipePass wipePass(WipeAlgorithmId id, unsigned pass)
{
    static const quint8 dod7[6] = {0x35, 0xCA, 0x97, 0x68, 0xAC, 0x53};
    switch (id) {
    case WIPE_ZEROS:
        return byte(0x00);
    case WIPE_PSEUDO_RANDOM:
        return randomPass();
    case WIPE_DOD_3:
        if (pass == 0)
            return byte(0x00);
        if (pass == 1)
            return byte(0xFF);
        return pass == 2 ? randomPass() : WipePass();
    case WIPE_DOD_7:
        if (pass < 6)
            return byte(dod7[pass]);
        return pass == 6 ? randomPass() : WipePass();
    case WIPE_GUTMANN:
        return gutmannPass(pass);
    default:
        return WipePass();
    }
}

bool fillWipePass(const WipePass& pass, unsigned char* buffer, quint64 size, unsigned chunk,
                  bool (*random)(unsigned char* buffer, unsigned count))
{
    // The kind is checked before size, so a missing pass fails even for an empty buffer.
    if (pass.kind == WipePass::None || (!buffer && size > 0))
        return false;
    if (size == 0)
        return true;
    switch (pass.kind) {
    case WipePass::Byte:
        std::memset(buffer, pass.bytes[0], size);
        return true;
    case WipePass::Triple:
        // The chunk index picks one of the three bytes for the whole buffer: chunk 4 uses
        // bytes[1].
        std::memset(buffer, pass.bytes[chunk % 3], size);
        return true;
    case WipePass::Random:
        // The sources take 32-bit counts; a larger buffer is filled in parts.
        for (quint64 done = 0; done < size;) {
            // Parts are at most 0x40000000 bytes: a 0xC0000000-byte buffer takes three calls.
            const unsigned part = static_cast<unsigned>(qMin<quint64>(size - done, 0x40000000u));
            random(buffer + done, part);
            done += part;
        }
        return true;
    case WipePass::None:
        break;
    }
    return false;
}
