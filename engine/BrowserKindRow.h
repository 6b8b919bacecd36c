#pragma once

// The browsers' trace kinds as rows (Firefox and Chrome): the kind's bit,
// the place below the browser's folder and an action from a short list.
// The browser's traces file says where its rows' folders lie; this file
// carries the actions out.

#include "engine/BrowserDatabase.h"

#include <QList>
#include <QString>

#include <cstddef>

struct BrowserRun;
struct CookieExclusions;

enum class BrowserAction {
    WipeFile,  // the file, to wipeAndDeleteFile
    WipeTree,  // everything below the folder, to wipeFolderTree (force off); the folder stays
    Edits,     // the row's statements on the database, in one transaction
    Cookies,   // the cookies of the database that the exclusions do not keep
    // The file where it is there (WipeFile); where it is not, the row's
    // statements on the database `elseDatabase` names beside it: a store a
    // browser once kept in a file of its own and keeps in another database
    // today.
    WipeFileElseEdits,
};

// A cookie table: the query that lists rowid, host and name (a KeyedRow),
// and the statement that deletes one cookie by its rowid (?1).
struct CookieTable
{
    const char* select;
    const char* deleteOne;
};

struct BrowserKindRow
{
    int bit;
    const char* name;  // the file or folder
    BrowserAction action;
    const SqlEdit* edits = nullptr;  // Edits
    std::size_t editCount = 0;
    const CookieTable* cookies = nullptr;  // Cookies
    const char* elseDatabase = nullptr;    // WipeFileElseEdits
};

// The rows of a kind's bit among `rows`, in table order (a kind may work on
// several files), with the kind's line written once (for a cookie row after
// reading its exclusions with `exclusionPrefix`, see startBrowserKind);
// empty when no row has the bit or the kind is skipped.
QList<const BrowserKindRow*> startKindRows(const BrowserKindRow* rows, std::size_t count, int bit,
                                           const QString& browser, const QString& exclusionPrefix,
                                           const BrowserRun& run, CookieExclusions* exclusions);

// Carries the row's action out on the entry `relative` names below `root`
// (no link below the root is passed, D45). `exclusions` for Cookies. For
// WipeFileElseEdits `relative` names the file; the database lies beside it.
void runBrowserKindRow(const BrowserKindRow& row, const QString& root, const QString& relative, const BrowserRun& run,
                       const CookieExclusions* exclusions);
