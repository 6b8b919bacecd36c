#pragma once

#include <QString>

namespace qortest {

// Writes the browser profiles the tests work on below `folder`: the roaming
// and local application data (AppData/Roaming, AppData/Local) of a user who
// has Firefox with two profiles and Chrome with a default and a second
// profile. The databases are built from the SQL in tests/fixtures/browsers
// (schemas, versions, journal modes and rows as the browsers keep them); the
// cache files hold filler bytes. False, with a warning, on any failure.
bool writeBrowserFixtures(const QString& folder);

// The same tree, written once per process into a temporary folder that lives
// until the process ends: the folder that holds AppData, or an empty string
// when it could not be written. Tests copy it into their own world and
// compare their copy with it; nothing may change it.
QString browserFixtures();

}  // namespace qortest
