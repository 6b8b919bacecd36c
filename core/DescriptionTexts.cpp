/*
 * Holds the Info pane and mode-tip texts as untranslated source strings marked with
 * QT_TRANSLATE_NOOP, and translates each one only when it is asked for. Indexed lookups go through
 * small tables whose row 0 is either a null placeholder or has its own branch. rowCount bounds
 * every index, so an unknown row falls back to anotherWipingContext(). Two texts are built from
 * parts: the cookies text gains a tip for most browsers, and a system item that needs elevation
 * gains the administrator note when the process is not elevated.
 */
#include "core/DescriptionTexts.h"

#include <QCoreApplication>

namespace {

// Looks the source text up in the "ProgressController" context on each call, so whichever
// translator is installed at that moment applies. With no translation found,
// QCoreApplication::translate gives back the source text unchanged. The context must match the one
// each QT_TRANSLATE_NOOP below names, or the lookup misses.
QString translated(const char* text)
{
    return QCoreApplication::translate("ProgressController", text);
}

// The free-space text as one string, its trailing blanks part of it; %1 is
// the space algorithm's name, %2 the files algorithm's.
const char* const kFreeSpace =
    QT_TRANSLATE_NOOP("ProgressController",
                      "<b>Current disk wiping settings</b><br>"
                      "<br>Disk wiping algorithm: <i>%1</i> "
                      "<br>MFT wiping: <i>%2</i> "
                      "<br><br>Free space of a disk may contain some sensitive data left from deleted "
                      "files. During wiping, the entire free space of selected drive(s) will be "
                      "overwritten with a special pattern rendering it impossible to retrieve any "
                      "data from it. "
                      "To wipe free space of disk(s), select the disks and click the Start button. "
                      "<br><br>If necessary, you may specify disk wiping settings on the <i>Tools > Options "
                      "> Wiping tab > Unused space wiping</i>.");

// Category overviews by CategoryIndex 1..4; index 0 is the free-space text.
const char* const kOverviews[] = {
    nullptr,
    QT_TRANSLATE_NOOP("ProgressController",
                      "Your system may contain some traces of your internet activity: site cookies, "
                      "lists of visited sites and downloaded files, temporary internet files, and many "
                      "others. They not only reveal your internet traces, they also consume a lot of "
                      "disk space and slow down your computer.\n"
                      "You may see content of an individual item and fine-tune its cleaning by clicking "
                      "its wrench icon. For example, you may preserve cookies from certain sites from being deleted."),
    QT_TRANSLATE_NOOP("ProgressController",
                      "Your system keeps a lot of informaiton about what you do with your computer: "
                      "lists of recently opened documents, played movies, some temporary system files "
                      "and a lot more. It not only reveal your computer activity, it also consumes "
                      "a lot of disk space and slows down your computer.\n"
                      "You may see content of an individual item and fine-tune its cleaning by clicking "
                      "its wrench icon. For example, you may see a list of system temporary files."),
    QT_TRANSLATE_NOOP(
        "ProgressController",
        "Almost all programs leave some traces of their activity: Lists of their recently "
        "opened  videos, pictures, documents, their temporary files, and the like. Norquill "
        "can remove those traces.\n"
        "You may see content of and individual item and fine-tune its cleaning by clicking its wrench icon.\n"
        "\n"
        "Please note that Norquill removes only traces, not the files and documents!"),
    QT_TRANSLATE_NOOP(
        "ProgressController",
        "Wipe lists are lists of files and folders that Norquill wipes as one wiping job.\n"
        "You may add both individual files and whole folders with their respective subfolders. "
        "Norquill can wipe all files in a folder or only those files that match a specified "
        "file mask. Empty folders may be removed or kept after their content is wiped.\n"
        "You may create a wipe list for any particular application and include working "
        "and temporary files and folders such application uses for its work to remove "
        "traces from that application.\n"
        "\n"
        "Wipe lists can be included into a large burning task.\n"
        "\n"
        "Remember! Once wiped, a folder or file cannot be recovered! All its data will be wiped out for good!"),
};

// The fallback for every out-of-range index in categoryOverview, browserTrace and systemItem, and
// also what anotherWipingContext() returns directly.
const char* const kAnother = QT_TRANSLATE_NOOP("ProgressController", "Another wiping context help");

// The Cookies text: the first part for every browser, the second for all but
// "Opera" and "Safari". The dash stands as the Windows-1252 dash stood.
const char* const kCookies =
    QT_TRANSLATE_NOOP("ProgressController",
                      "A list of cookies \u2013 small files that various web sites store on our computer "
                      "to identify you and trace your activity on the sites. They may be used to create "
                      "a very long-term history of your internet activity.\n"
                      "\n");
// Appended straight after kCookies, whose text ends in two line feeds, so this tip starts after a
// blank line. For Opera and Safari, which do not get it, the cookies text ends in those two line
// feeds.
const char* const kKeepSomeCookies =
    QT_TRANSLATE_NOOP("ProgressController",
                      "You may keep some cookies from cleaning if you want some sites to automatically "
                      "identify you. Click the Tune button and select the cookies you want not to be deleted.");

// Trace texts by their row, the trace kind's BrowserTraceMask bit; row 0 is
// kCookies.
const char* const kTraces[] = {
    nullptr,
    // Download History
    QT_TRANSLATE_NOOP("ProgressController",
                      "A list of files that you have downloaded. When you clean the list, you remove "
                      "the records of the files, not the files themselves."),
    // Entered Site Addresses
    QT_TRANSLATE_NOOP("ProgressController",
                      "A list of site addresses you have entered into the Address bar of the browser."),
    // Form Data and Passwords
    QT_TRANSLATE_NOOP("ProgressController", "Texts and passwords entered in various forms at web pages."),
    // History
    QT_TRANSLATE_NOOP("ProgressController",
                      "A list of links to various pages, files, and sites your have visited on the Internet."),
    // Temporary Internet Files
    QT_TRANSLATE_NOOP("ProgressController",
                      "Files created by the browser to store cached content of web sites you have visited. "
                      "That includes web pages, video, audio, and other multimedia files."),
};

// Pairs a system item's description with whether it needs elevation, so systemItem can decide on
// the administrator note from the row alone. kSystemItems holds twenty rows, five of them marked
// true: Application Compatibility Cache, Font Cache, WPF Font Cache, .NET Framework Logs and
// System Temporary Files.
struct SystemItemText
{
    // Source text only; it passes through translated() whenever it is read.
    const char* text;
    bool needsAdmin;  // cleaned only by an elevated administrator
};

// By the item's row in the fixed list of system items.
const SystemItemText kSystemItems[] = {
    // Application Compatibility Cache
    {QT_TRANSLATE_NOOP(
         "ProgressController",
         "A cache of some information about the compatibility of applications that have "
         "been running in your system. It includes applications that are already removed from the system.\n"
         "You may see the list of Cached Applications Compatibility Information by clicking the Tune button."),
     true},
    // Font Cache
    {QT_TRANSLATE_NOOP(
         "ProgressController",
         "A cache of fonts installed in your system.\n"
         "When cleaning this cache, Norquill doesn't remove the installed fonts, only their cached copies.\n"
         "You may see the list of Cached Fonts by clicking the Tune button."),
     true},
    // GDI+ Font Cache
    {QT_TRANSLATE_NOOP("ProgressController",
                       "A cache of GDI+ fonts installed in your system.\n"
                       "When cleaning this cache, Norquill doesn't remove the fonts, only their cached copies.\n"
                       "You may see the list of Cached GDI+ Fonts by clicking the Tune button."),
     false},
    // Icon Cache
    {QT_TRANSLATE_NOOP("ProgressController",
                       "A cache of icons of the applications that have started at least once, that your "
                       "system stores to show them faster in Taskbar, Start menu, and Program icons.\n"
                       "You may see the list of Cached Icons by clicking the Tune button.When cleaning "
                       "them, Norquill doesn't remove the icon files, only their cached copies."),
     false},
    // Shell Extension Cache
    {QT_TRANSLATE_NOOP(
         "ProgressController",
         "Information about Shell extensions (i.g., added shortcut menu items) of programs "
         "installed in your system.\n"
         "You may see the list of Cached Shell Extensions by clicking the Tune button. "
         "When cleaning this information, Norquill doesn't remove the extensions, only their cached copies."),
     false},
    // WPF Font Cache
    {QT_TRANSLATE_NOOP("ProgressController",
                       "A cache of WPF (Windows Presentation Foundation) fonts your system stores to "
                       "optimize their performance.\n"
                       "You may see the list of cached WPF fonts by clicking the Tune button.When cleaning "
                       "this cache you remove only the font\u2019s cached copies, not the fonts themselves."),
     true},
    // Clipboard Content
    {QT_TRANSLATE_NOOP("ProgressController", "Content of the system clipboard."), false},
    // Invalid Desktop Shortcuts
    {QT_TRANSLATE_NOOP("ProgressController",
                       "A list of shortcuts that exist on your Desktop but not linked to any existing files.\n"
                       "You may see the list of Invalid Desktop Shortcuts by clicking the Tune button."),
     false},
    // Lists of Taskbar/Start menu files
    {QT_TRANSLATE_NOOP("ProgressController",
                       "Lists of shortcuts to pinned and recently opened files, folders, or web sites "
                       "which appear on the Taskbar or Start menu.\n"
                       "You may look at the lists by clicking the Tune button."),
     false},
    // MFU Registry Traces
    {QT_TRANSLATE_NOOP("ProgressController",
                       "A list of registry records for most frequently used programs, start menu links, and icons.\n"
                       "You may see the list of MFU Registry Traces by clicking the Tune button."),
     false},
    // .NET Framework Logs
    {QT_TRANSLATE_NOOP("ProgressController",
                       "A list of log files created by various services for troubleshooting.\n"
                       "You may see the list of .NET Framework Logs by clicking the Tune button."),
     true},
    // Recently Opened Files
    {QT_TRANSLATE_NOOP("ProgressController",
                       "A list of links to files recently opened directly from programs via the Open "
                       "File dialog box. Files opened from Windows Explorer, by clicking their desktop "
                       "icons, etc, are not included into this list.\n"
                       "You may see Open File dialog history by clicking the Tune button."),
     false},
    // Recent Documents
    {QT_TRANSLATE_NOOP("ProgressController",
                       "A list of links to documents (registered file types) recently opened in the "
                       "system, directly from programs, Windows Explorer, by clicking their desktop "
                       "icons, etc. This list appears in the Start menu.\n"
                       "You may see Recent Documents by clicking the Tune button."),
     false},
    // Recycle Bin
    {QT_TRANSLATE_NOOP("ProgressController",
                       "Files moved to the Recycle Bin.\n"
                       "You may see a content of the Recycle Bin by clicking the Tune button."),
     false},
    // Run History
    {QT_TRANSLATE_NOOP("ProgressController",
                       "A list of programs that you have launched from the Run bar.\n"
                       "You may look at the list by clicking the Tune button."),
     false},
    // Application Description List
    {QT_TRANSLATE_NOOP("ProgressController",
                       "A list of application descriptions and paths for applications that started at least once.\n"
                       "You may see Stored Application Descriptions by clicking the Tune button."),
     false},
    // Folder's Explorer View Settings
    {QT_TRANSLATE_NOOP("ProgressController",
                       "A list of folders which View settings in Windows Explorer have been changed.\n"
                       "You may see Stored Explorer View Settings by clicking the Tune button."),
     false},
    // User's Temporary Files
    {QT_TRANSLATE_NOOP("ProgressController",
                       "A list of temporary files created by your programs that Norquill can clean.\n"
                       "You may see a list of the User's Temporary Files by clicking the Tune button."),
     false},
    // System Temporary Files
    {QT_TRANSLATE_NOOP("ProgressController",
                       "A list of system temporary files that Norquill can clean.\n"
                       "You may see a list of the System Temporary Files by clicking the Tune button."),
     true},
    // Thumbnail Cache
    {QT_TRANSLATE_NOOP("ProgressController",
                       "A cache of thumbnail images of file types that provide them to the system. Your "
                       "system stores copies of those images for faster access.\n"
                       "You may look at the cache by clicking the Tune button.\n"
                       "When cleaning the cache, you remove only cached copies, not the files themselves."),
     false},
};

// Starts with a line feed so that, once appended to an item's text, it begins on a line of its own
// instead of running on from the item's last sentence.
const char* const kAdminNote =
    QT_TRANSLATE_NOOP("ProgressController",
                      "\n"
                      "Run as Administrator required.\n"
                      "You need to close the program and run it as Administrator to clean this item. \n"
                      "(Right-click the Norquill desktop icon and select Run as Administratror on the shortcut menu)");

// Begins with <b>, so the Info pane renders it as rich text and the <br> separates the bold title
// from the instruction; the same holds for kSliderMode.
const char* const kManualMode = QT_TRANSLATE_NOOP(
    "ProgressController", "<b>Manual settings</b><br>Select a tab on the left and adjust its settings manually.");
const char* const kSliderMode = QT_TRANSLATE_NOOP(
    "ProgressController", "<b>Slider settings</b><br>Adjust the Burning level slider and click the Start button.");

const char* const kTipsTitle = QT_TRANSLATE_NOOP("ProgressController", "Burning levels");
const char* const kSwitchTip =
    QT_TRANSLATE_NOOP("ProgressController",
                      "You're about to change some settings manually and <B>Norquill</B> will be switched "
                      "to the <B>Manual mode</B>.");
const char* const kManualTip =
    QT_TRANSLATE_NOOP("ProgressController",
                      "You're switching to the <B>Manual mode</B> in which you may fine-tune your privacy "
                      "setting.<br><br>To return to the predefined settings, click the <B>Slider mode</B> "
                      "option. You may then return back to the settings you've made in the <B>Manual mode</B> "
                      "by clicking the <B>Manual mode</B> option above the <B>Privacy level</B> slider.");
const char* const kSliderTip = QT_TRANSLATE_NOOP(
    "ProgressController",
    "You're switching to the <B>Slider mode</B> in which the settings will be reset to "
    "the predefined levels.<br><br>The settings you adjusted manually will be saved and "
    "you can return to them by clicking the <B>Manual mode</B> option above the <B>Privacy level</B> slider.");

// Takes the array by reference, so N is deduced from its declared length at compile time, and a
// row added to or removed from a table moves the bounds in the lookups below with it. A pointer
// cannot bind to this parameter, so passing one fails to compile.
template <typename T, int N>
constexpr int rowCount(const T (&)[N])
{
    return N;
}

}  // namespace

// Translates first and substitutes after, so a translation may move %1 and %2 anywhere. Both names
// are filled in by one two-argument arg call; for example "Zero fill" and "Random" give
// "...algorithm: <i>Zero fill</i> <br>MFT wiping: <i>Random</i> ...".
QString DescriptionTexts::freeSpace(const QString& spaceAlgorithm, const QString& filesAlgorithm)
{
    return translated(kFreeSpace).arg(spaceAlgorithm, filesAlgorithm);
}

QString DescriptionTexts::categoryOverview(int index)
{
    // kOverviews has five rows, so only 1..4 pass, and this test keeps its null row 0 from ever
    // being read. Index 0 therefore gets the fallback here, not the free-space text:
    // categoryOverview(0) and categoryOverview(5) both return anotherWipingContext().
    if (index < 1 || index >= rowCount(kOverviews))
        return anotherWipingContext();
    return translated(kOverviews[index]);
}

QString DescriptionTexts::browserTrace(int row, const QString& browserName)
{
    // Cookies are row 0 and are built here rather than read from kTraces, whose row 0 is a null
    // placeholder.
    if (row == 0) {
        // The cookies text and the tip are translated separately, so each keeps its own
        // translation entry and the tip can be left off.
        QString text = translated(kCookies);
        // Compares exact names, case included: "Opera" and "Safari" get no tip, while "opera", any
        // other name or an empty name gets it.
        if (browserName != QLatin1String("Opera") && browserName != QLatin1String("Safari"))
            text += translated(kKeepSomeCookies);
        return text;
    }
    // kTraces has six entries, so rows 1..5 are read from it; a negative row, or 6 and above,
    // gives the fallback.
    if (row < 1 || row >= rowCount(kTraces))
        return anotherWipingContext();
    return translated(kTraces[row]);
}

QString DescriptionTexts::systemItem(int row, bool elevated)
{
    // Twenty rows, so 0..19 are valid. The table's order must follow the fixed list of system
    // items, because the row is the only link between an item and its text.
    if (row < 0 || row >= rowCount(kSystemItems))
        return anotherWipingContext();
    QString text = translated(kSystemItems[row].text);
    // For example, row 1 (Font Cache) with elevated false gets its description plus the
    // administrator note. With elevated true, or for row 2 (GDI+ Font Cache) in either case, the
    // description stands alone.
    if (kSystemItems[row].needsAdmin && !elevated)
        text += translated(kAdminNote);
    return text;
}

// This getter and those after it translate on every call, so a translator installed later is used
// from the next call on.
QString DescriptionTexts::anotherWipingContext()
{
    return translated(kAnother);
}

QString DescriptionTexts::manualModeText()
{
    return translated(kManualMode);
}

QString DescriptionTexts::sliderModeText()
{
    return translated(kSliderMode);
}

QString DescriptionTexts::tipsTitle()
{
    return translated(kTipsTitle);
}

QString DescriptionTexts::switchToManualTip()
{
    return translated(kSwitchTip);
}

QString DescriptionTexts::manualModeTip()
{
    return translated(kManualTip);
}

QString DescriptionTexts::sliderModeTip()
{
    return translated(kSliderTip);
}
