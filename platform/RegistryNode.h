#pragma once

// One key of a registry hive held in memory, with its values and subkeys.
// Plain values: copying a node copies its whole subtree, which is what a
// read-modify-write of a hive needs.
//
// Names compare the way the Windows registry compares them: ignoring case,
// one UTF-16 unit at a time (so a name never changes length when folded).
// The first spelling of a name is the one kept. Subkeys are kept sorted by
// their folded names, which is the order they enumerate in; values keep the
// order in which they were first set.

#include "platform/Registry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// The case-insensitive form of a key or value name.
QString registryFoldName(const QString& name);

struct RegistryValue
{
    QString name;    // as first spelled; empty for the default value
    QString folded;  // registryFoldName(name)
    win::DWORD type = win::REG_NONE;
    QByteArray data;  // exactly the bytes stored
};

struct RegistryNode
{
    // A tree may be as deep as a hive allows (and a damaged one deeper):
    // copying and destroying one walk it with a list of their own, never by
    // recursion, so its depth cannot exhaust the stack.
    RegistryNode() = default;
    RegistryNode(const RegistryNode& other);
    RegistryNode(RegistryNode&& other) noexcept = default;
    RegistryNode& operator=(const RegistryNode& other);
    RegistryNode& operator=(RegistryNode&& other) noexcept;
    ~RegistryNode();

    QString name;
    QString folded;
    std::vector<RegistryValue> values;   // in the order first set
    std::vector<RegistryNode> children;  // sorted by folded name
    // The hive file's lines for the values, kept by RegistryHive::serialize
    // so that a key nobody changed is not formatted again; null until then.
    // setValue and removeValue clear it; code that changes `values` in any
    // other way must clear it too.
    mutable QByteArray valuesText;

    const RegistryNode* child(const QString& childName) const;
    RegistryNode* child(const QString& childName);
    // Finds or adds a subkey; *created tells which (may be null).
    RegistryNode& ensureChild(const QString& childName, bool* created = nullptr);
    bool removeChild(const QString& childName);

    // The node at a path of names below this one (the node itself for an
    // empty path); null when a step is missing.
    const RegistryNode* find(const QStringList& path) const;
    RegistryNode* find(const QStringList& path);
    // Creates what is missing of the path; *created is true when anything was.
    RegistryNode& ensurePath(const QStringList& path, bool* created = nullptr);

    const RegistryValue* value(const QString& valueName) const;
    // Sets a value, keeping its position and first spelling when it exists.
    // Returns false when the value already held exactly this type and data.
    bool setValue(const QString& valueName, win::DWORD type, const QByteArray& data);
    bool removeValue(const QString& valueName);
};

}  // namespace platform
