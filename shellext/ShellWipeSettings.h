#pragma once

// The four options the extension takes from the program's INI file, decoded
// from the program's encoding of stored options. A value outside what the
// program writes falls back to the option form's default; 0 ("never
// stored") keeps its own meaning.

#include <QString>

namespace qorshell {

struct ShellWipeSettings
{
    int algorithm = 0;         // WipeAlgorithmId
    bool clusterTips = false;
    bool dataStreams = false;
    bool logging = false;

    // Stored values as GetPrivateProfileIntW returns them.
    static ShellWipeSettings decode(quint32 algorithm, quint32 cluster, quint32 streams, quint32 logging);
    // Reads "WipingFilesAlgorithm", "WipeCluster", "WipeDataStream" and
    // "EnableLogging" of section "Settings"; a missing file reads 0 each.
    static ShellWipeSettings read(const QString& iniPath);
};

}  // namespace qorshell
