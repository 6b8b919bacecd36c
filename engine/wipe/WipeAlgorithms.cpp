/*
 * Maps a method id to its class object, its pass count and a flat fill of one pass. The fill reads
 * the shared pass table and takes random bytes from fillRandom.
 */
#include "engine/wipe/WipeAlgorithms.h"

#include "engine/wipe/DOD3Algo.h"
#include "engine/wipe/DOD7Algo.h"
#include "engine/wipe/PeterGutmannAlgo.h"
#include "engine/wipe/RandomAlgo.h"
#include "engine/wipe/RandomSource.h"
#include "engine/wipe/WipePatterns.h"
#include "engine/wipe/ZeroAlgo.h"

std::unique_ptr<AbstractAlgo> createWipeAlgorithm(WipeAlgorithmId id)
{
    switch (id) {
    case WIPE_ZEROS:
        return std::make_unique<ZeroAlgo>();
    case WIPE_PSEUDO_RANDOM:
        return std::make_unique<RandomAlgo>();
    case WIPE_DOD_3:
        return std::make_unique<DOD3Algo>();
    case WIPE_DOD_7:
        return std::make_unique<DOD7Algo>();
    case WIPE_GUTMANN:
        return std::make_unique<PeterGutmannAlgo>();
    default:
        // Ids outside the enum give no object, so the caller must check for null.
        return nullptr;
    }
}

unsigned passCount(WipeAlgorithmId id)
{
    switch (id) {
    case WIPE_ZEROS:
    case WIPE_PSEUDO_RANDOM:
        return 1;
    case WIPE_DOD_3:
        return 3;
    case WIPE_DOD_7:
        return 7;
    case WIPE_GUTMANN:
        // Matches the table in WipePatterns, which defines Gutmann passes 0 to 34 and gives None
        // above them.
        return 35;
    default:
        return 0;
    }
}

bool fillPattern(WipeAlgorithmId id, unsigned pass, unsigned char* buffer, unsigned size, unsigned chunk)
{
    // size widens to quint64 here. A pass at or past passCount(id) is None in the table, so this
    // returns false.
    return fillWipePass(wipePass(id, pass), buffer, size, chunk, &fillRandom);
}
