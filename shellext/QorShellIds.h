#pragma once

// The identities QorSh64 is known by: its COM class, its automation
// interface, its type library, their ProgIDs and help texts.

#include "platform/com/ComTypes.h"

#include <QString>

namespace qorshell {

inline const com::CLSID CLSID_QorShellExt =
    com::CLSID::fromString(QStringLiteral("{8F43D7A6-4DA3-40CA-907F-67D02A38B2B1}"));
inline const com::IID IID_IQorShellExt = com::IID::fromString(QStringLiteral("{6DF3C938-918A-4198-AEAF-538A025457A0}"));
inline const com::IID LIBID_QorShellLib =
    com::IID::fromString(QStringLiteral("{C430F7AF-2441-432A-B316-D233CCBFC90F}"));

// The class identifier as the registrar script writes it: the letters of its
// third group in small letters. Registry key names ignore case, so this names
// the same key as the upper-case form.
inline const QString kClassKeyText = QStringLiteral("{8F43D7A6-4DA3-40ca-907F-67D02A38B2B1}");

inline const QString kProgId = QStringLiteral("QorShell.QorShellExt.1");
inline const QString kVersionIndependentProgId = QStringLiteral("QorShell.QorShellExt");
inline const QString kThreadingModel = QStringLiteral("Apartment");
inline const QString kClassHelpText = QStringLiteral("QorShellExt Class (FileSystem Wipe)");
inline const QString kClassName = QStringLiteral("QorShellExt Class");
inline const QString kInterfaceName = QStringLiteral("IQorShellExt");
inline const QString kInterfaceHelpText = QStringLiteral("IQorShellExt Interface (FileSystem Wipe)");
inline const QString kTypeLibHelpText = QStringLiteral("QorShell 1.0 Type Library (FileSystem Wipe)");
inline constexpr quint16 kTypeLibMajor = 1;
inline constexpr quint16 kTypeLibMinor = 0;

}  // namespace qorshell
