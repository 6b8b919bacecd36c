#include "shellext/ShellWipeSettings.h"

#include "platform/ProfileIni.h"

namespace qorshell {

namespace {

// The wiping form's defaults: "Pseudo-random", cluster tips and streams on,
// logging off.
constexpr int kFormAlgorithm = 1;
constexpr int kAlgorithmCount = 5;

// A check box: 2 ticked, 1 not, 0 never stored (off, as the program has it).
bool checkBox(quint32 stored, bool formDefault)
{
    switch (stored) {
    case 0:
    case 1:
        return false;
    case 2:
        return true;
    default:
        return formDefault;
    }
}

}  // namespace

ShellWipeSettings ShellWipeSettings::decode(quint32 algorithm, quint32 cluster, quint32 streams, quint32 logging)
{
    ShellWipeSettings s;
    if (algorithm == 0)
        s.algorithm = 0;
    else if (algorithm <= quint32(kAlgorithmCount))
        s.algorithm = int(algorithm) - 1;
    else
        s.algorithm = kFormAlgorithm;
    s.clusterTips = checkBox(cluster, true);
    s.dataStreams = checkBox(streams, true);
    s.logging = checkBox(logging, false);
    return s;
}

ShellWipeSettings ShellWipeSettings::read(const QString& iniPath)
{
    const QString section = QStringLiteral("Settings");
    return decode(platform::profileInt(iniPath, section, QStringLiteral("WipingFilesAlgorithm"), 0),
                  platform::profileInt(iniPath, section, QStringLiteral("WipeCluster"), 0),
                  platform::profileInt(iniPath, section, QStringLiteral("WipeDataStream"), 0),
                  platform::profileInt(iniPath, section, QStringLiteral("EnableLogging"), 0));
}

}  // namespace qorshell
