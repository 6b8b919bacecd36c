/*
 * Keeps one binding for the whole process. `setHtmlHelpBinder` resets it, and `htmlHelp` resolves
 * the entry on its first call and then passes only checked paths to it.
 */
#include "platform/HtmlHelp.h"

#include <QFileInfo>

#include <utility>

namespace platform {

namespace {

struct Binding
{
    HtmlHelpBinder binder;
    HtmlHelpEntry entry;
    bool tried = false;
};

Binding& binding()
{
    static Binding b;
    return b;
}

}  // namespace

void setHtmlHelpBinder(HtmlHelpBinder binder)
{
    Binding& b = binding();
    b.binder = std::move(binder);
    b.entry = nullptr;
    b.tried = false;
}

bool htmlHelp(const QString& absolutePath, int command)
{
    Binding& b = binding();
    if (!b.tried) {
        // `tried` is set before the binder runs, so a binder that gives no entry is never called
        // again.
        b.tried = true;
        if (b.binder)
            b.entry = b.binder();
    }
    if (!b.entry)
        return false;
    const QFileInfo file(absolutePath);
    // The path is checked only after the binding step, so even a first call with a bad path uses
    // up the one attempt.
    if (absolutePath.isEmpty() || !file.isAbsolute() || !file.isFile())
        return false;
    b.entry(absolutePath, command);
    return true;
}

}  // namespace platform
