#pragma once

// The recent-file traces of the known applications. The applications are
// one table of rows (KnownAppPlugin.cpp's table): where the traces live,
// which values are taken, how the program is found and what the clean does,
// from a short closed list. What does not fit a row is a named special,
// declared here and kept in its own file by where the traces live. A detector
// and its cleaner find the traces through the same code; only the last step
// differs. No cleaner deletes a file (D15): paths read from the registry or
// from files only decide the installed flag and the icon.

#include <QString>
#include <QStringList>

class WipeProgressSink;

namespace apptraces {

// Registry stores whose reading or cleaning is more than a row
// (AppRegistrySpecials.cpp). The special both finds and cleans.
enum class RegistrySpecial {
    None,             // the row reads no special
    AdobeReader,      // "tDIText" of the "c" subkeys of each version's cRecentFiles
    MicrosoftAccess,  // the Office family: "File MRU" of every version listed
    MicrosoftExcel,
    MicrosoftPowerpoint,
    MicrosoftWord,
    MicrosoftExcelViewer,  // "Excel Viewer\Viewer File MRU"
    WordViewer,            // the drive-letter texts of each version's "Settings" record
    RealPlayer,            // the default values of each version's MostRecentClips subkeys
    UltraIso,              // the one-character values of each subkey
};
// Appends the special's entries in the order found.
void findRegistrySpecial(RegistrySpecial special, QStringList* entries);
// Removes the special's traces; failures pass silently.
void cleanRegistrySpecial(RegistrySpecial special);

// What a row's clean does after its own action, for the rows whose traces
// reach beyond the key they list (AppRegistrySpecials.cpp).
enum class CleanStep {
    None,
    DvdMakerBrowse,              // the "Browse" values of the key itself deleted
    MediaPlayerClassicSettings,  // the "File Name" values of "Settings" emptied
};
// Runs the step; failures pass silently.
void runCleanStep(CleanStep step);

// Program lookups that are more than a recipe (AppSpecialLookups.cpp).
enum class LookupSpecial {
    None,             // the lookup is a recipe
    MicrosoftAccess,  // the Office installation: the first InstallRoot that holds the program
    MicrosoftExcel,
    MicrosoftPowerpoint,
    MicrosoftWord,
    MicrosoftExcelViewer,
    WordViewer,
    PaintNet,
    MediaPlayerClassic,
    WinRar,
    UltraIso,
    Wordpad,
};
// The text the row hands to AppPlugin::setIconFromExe; empty when the lookup
// found nothing to hand over (no icon is set then).
QString findSpecialProgram(LookupSpecial special);

// The four applications whose traces live in files of the profile
// (AppFileTraces.cpp).
enum class AppFile {
    None,        // the row's traces are in the registry
    OpenOffice,  // <roaming>/LibreOffice/*, <roaming>/OpenOffice.org/*: User/registrymodifications.xcu
    QuickTime,   // <local>/Apple Computer/QuickTime/QTPlayerSession.xml
    Vlc,         // <roaming>/vlc/vlc-qt-interface.ini
    Journal,     // <local>/Microsoft/Journal/Cache/msnb.dat
};
// Appends the file's entries in the order found.
void findFileEntries(AppFile file, QStringList* entries);
// Removes the lists from the file. A file is rewritten only when something
// was removed, atomically (D23, D49); what could not be done goes to sink
// ("not removed: <path>").
void cleanAppFile(AppFile file, WipeProgressSink* sink);

}  // namespace apptraces
