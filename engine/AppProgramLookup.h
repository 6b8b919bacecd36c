#pragma once

// How a known application's program file is looked for: a recipe from a
// short closed list, or a named special. The text a recipe finds goes to
// AppPlugin::setIconFromExe, whose icon replaces the plug-in's. Lookups run
// on the GUI thread (D18).

#include "engine/AppTraces.h"

#include <QString>

class AppPlugin;

namespace applookup {

using apptraces::LookupSpecial;

// How the program file is looked for; the result goes to setIconFromExe.
enum class Recipe {
    None,               // no lookup: no icon, never installed
    AppPathsName,       // setIconFromExe(text) with a bare program file name
    AppPathsValue,      // the default value of App Paths\<text>
    EnvironmentFolder,  // text with %1 = the variable `name`
    RegistryValue,      // value `name` of `key` ("%1" the pass), then `appended` (also to an empty value when `always`)
    SystemFolder,       // the system folder, then text
    ProgramFiles,       // App Paths\<text>, its "%ProgramFiles%" mapped
    Special,
};

struct Lookup
{
    Recipe recipe;
    const char* text;
    const char* key;
    const char* name;
    const char* appended;
    bool always;
    LookupSpecial special;
};

constexpr Lookup noLookup()
{
    return {Recipe::None, nullptr, nullptr, nullptr, nullptr, false, LookupSpecial::None};
}
constexpr Lookup appPathsName(const char* program)
{
    return {Recipe::AppPathsName, program, nullptr, nullptr, nullptr, false, LookupSpecial::None};
}
constexpr Lookup appPathsValue(const char* program)
{
    return {Recipe::AppPathsValue, program, nullptr, nullptr, nullptr, false, LookupSpecial::None};
}
constexpr Lookup environmentFolder(const char* pattern, const char* variable)
{
    return {Recipe::EnvironmentFolder, pattern, nullptr, variable, nullptr, false, LookupSpecial::None};
}
// A value holding a folder, the program's file name appended.
constexpr Lookup registryFolder(const char* key, const char* value, const char* appended, bool evenWhenEmpty)
{
    return {Recipe::RegistryValue, nullptr, key, value, appended, evenWhenEmpty, LookupSpecial::None};
}
// A value holding the whole program path.
constexpr Lookup registryProgram(const char* key, const char* value)
{
    return {Recipe::RegistryValue, nullptr, key, value, "", false, LookupSpecial::None};
}
constexpr Lookup systemFolder(const char* program)
{
    return {Recipe::SystemFolder, program, nullptr, nullptr, nullptr, false, LookupSpecial::None};
}
constexpr Lookup programFilesMapping(const char* program)
{
    return {Recipe::ProgramFiles, program, nullptr, nullptr, nullptr, false, LookupSpecial::None};
}
constexpr Lookup specialLookup(LookupSpecial special)
{
    return {Recipe::Special, nullptr, nullptr, nullptr, nullptr, false, special};
}

// Runs the lookup for the plug-in. pass: what a "%1" of the lookup's key
// stands for (the pass of an application that has passes), else empty. A
// Program Files mapping or a special that finds no text sets no icon.
void lookUpProgram(AppPlugin* plugin, const Lookup& lookup, const QString& pass);

}  // namespace applookup
