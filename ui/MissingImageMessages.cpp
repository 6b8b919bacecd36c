/*
 * Drops the Qt warnings for four known missing pictures and passes every other message on
 * unchanged. install chains filterMessage in front of whatever handler was active, and
 * filterMessage asks isSilenced about each warning before it forwards the message.
 */
#include "ui/MissingImageMessages.h"

#include "core/GlobalTables.h"

#include <QLatin1String>
#include <QtGlobal>

#include <cstdio>

namespace {

// The handler that was active before install, returned by qInstallMessageHandler; null when Qt's
// default was in place.
QtMessageHandler g_previousHandler = nullptr;

void filterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Only warnings are tested, so an error or debug message with the same text still goes
    // through.
    if (type == QtWarningMsg && MissingImageMessages::isSilenced(message))
        return;
    // With no earlier handler, the message goes to stderr in Qt's own log format, as the default
    // handler would print it.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

bool MissingImageMessages::isSilenced(const QString& message)
{
    static const QLatin1String kPrefix("Could not create pixmap from ");
    if (!message.startsWith(kPrefix))
        return false;
    // The rest of the message must equal a path exactly, so any trailing text after the path keeps
    // the warning.
    const QString path = message.mid(kPrefix.size());
    return path == QLatin1String(":/icons/misc/res/icon_misc_yes.png") ||
           path == QLatin1String(":/icons/misc/res/icon_misc_no.png") || path == g_iconTypeChrome ||
           path == g_iconTypeSafari;
}

void MissingImageMessages::install()
{
    // A second call would make filterMessage its own previous handler, and it would then call
    // itself without end; the flag prevents that.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    g_previousHandler = qInstallMessageHandler(filterMessage);
}
