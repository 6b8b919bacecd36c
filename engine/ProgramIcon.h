#pragma once

// The icon the platform shows for a program file. Used on the GUI thread
// only (D18).

#include <QIcon>
#include <QString>

class QAbstractFileIconProvider;

// The platform's icon of the file at a host path (a null icon where the
// platform has none).
QIcon programIcon(const QString& hostPath);

// Tests stand in for the platform's file icons (null gives them back).
void setProgramIconProviderForTest(const QAbstractFileIconProvider* provider);
