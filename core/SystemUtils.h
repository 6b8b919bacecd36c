#pragma once

// Small system helpers shared by the options, the system items and the
// application plug-ins. None keeps state; failures come back as the result
// (false, 0 or a Win32 error code) and nothing is shown.

#include "platform/Registry.h"

#include <QDomNode>
#include <QString>
#include <QStringList>

// An administrator; on Vista and 7 one whose token is elevated.
bool isElevatedAdmin();

// The system items that can only be cleaned with administrator rights
// (exact, case-sensitive names).
bool needsAdminRights(const QString& itemName);

// Milliseconds since the system started. Where the system has no 64-bit
// count (XP), the 32-bit count zero-extended, so it wraps after 49.7 days.
quint64 tickCount64();

// The largest data size (bytes) among the values of root\subKey.
win::LONG regMaxValueSize(win::HKEY root, const QString& subKey, win::DWORD* size);
// Reads one value into the caller's buffer (RegQueryValueExW conventions);
// view64 reads the 64-bit view.
win::LONG regReadValue(win::HKEY root, const QString& subKey, const QString& valueName, win::DWORD* type,
                       win::BYTE* data, win::DWORD* size, bool view64);
win::LONG regDeleteValue(win::HKEY root, const QString& subKey, const QString& valueName);

// Only the long root names "HKEY_CURRENT_USER\" and "HKEY_LOCAL_MACHINE\" are
// understood (in any letter case); anything else does not exist.
bool regKeyExists(const QString& keyPath);
// Appends to *out the names of the subkeys of keyPath that begin with prefix
// (ignoring case; all names for a null prefix). Returns the list's size
// afterwards, entries that were there before included. Other roots: 0, list
// untouched.
int regEnumSubkeys(const QString& keyPath, QStringList* out, const QString& prefix = QString());

bool isWow64();
// RegDeleteKeyExW where the system has it; 1 where it does not.
win::LONG regDeleteKey64(win::HKEY root, const QString& subKey, win::REGSAM viewFlags, win::DWORD reserved);

// Whether a file or folder of exactly that name exists ("*" and "?" are plain
// characters). A symbolic link exists whatever it points to.
bool fileExists(const QString& path);
// The low 32 bits of a file's size; 0 for an empty path or nothing found.
quint32 getFileSize(const QString& path);

// Pre-order search from node itself for an element named tag that has the
// element text `text` (when not null) and an attribute attrName (when not
// null) with the value attrValue (when not null). On a match *result is the
// node.
bool findXmlElement(const QDomNode& node, const QString& tag, QDomNode* result, const QString& attrName = QString(),
                    const QString& attrValue = QString(), const QString& text = QString());
// The node after node in a pre-order walk of top and what is below it: its
// first child (unless intoChildren is false), else its next sibling, else
// the next sibling of its nearest ancestor below top that has one; null
// after the last. Walks take constant stack space however deep the tree.
QDomNode nextXmlNode(const QDomNode& node, const QDomNode& top, bool intoChildren = true);
// The value of node's attribute `name`; false when there is none.
bool xmlAttributeValue(const QDomNode& node, const QString& name, QString* value);
