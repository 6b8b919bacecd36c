#pragma once

#include <QString>

// A few pictures the program names are deliberately not among its resources:
// the status page's indicator squares and the rows of two browsers show no
// picture. Qt's style sheets warn "Could not create pixmap from <path>" for
// each one at every start; this filter drops exactly those warnings for
// exactly those paths, so any other missing picture still shows up.
class MissingImageMessages
{
public:
    // Installs the filter in front of the current message handler; once per
    // process, before the first window is built.
    static void install();
    // True for a message the filter drops.
    static bool isSilenced(const QString& message);
};
