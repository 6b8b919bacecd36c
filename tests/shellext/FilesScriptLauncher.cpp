// Starts a script the way Files (Nautilus 43) starts one from its Scripts
// menu, through GLib itself: the script's path and each parameter quoted
// with g_shell_quote, joined by blanks, made an application with
// g_app_info_create_from_commandline (which appends " %f" and later expands
// the desktop entry's field codes: "%%" becomes "%", other codes are
// dropped) and launched with no files. The environment and the working
// folder are this program's, which the caller sets as Files would.
//
//   files_script_launcher SCRIPT [PARAMETER...]
//
// Waits for the script and ends with its exit code (125 when GLib could
// not be loaded, 126 when the launch failed). Two differences from Files
// serve the tests only: the child keeps this program's standard input (so
// a test can answer the host's question on it), and it is not reaped by
// GLib (so its exit code can be waited for).
//
// GLib is loaded at run time: its runtime library comes with Qt, its
// headers would need a package of their own.

#include <dlfcn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// The parts of GLib's ABI used here.
struct GError
{
    unsigned int domain;
    int code;
    char* message;
};
using QuoteFn = char* (*)(const char*);
using FreeFn = void (*)(void*);
using CreateFn = void* (*)(const char*, const char*, int, GError**);
using LaunchCallback = void (*)(void*, int, void*);
using LaunchFn = int (*)(void*, void*, void*, int, void (*)(void*), void*, LaunchCallback, void*, GError**);
using UnrefFn = void (*)(void*);

constexpr int kCreateNone = 0;                  // G_APP_INFO_CREATE_NONE
constexpr int kDoNotReapChild = 1 << 1;         // G_SPAWN_DO_NOT_REAP_CHILD
constexpr int kSearchPath = 1 << 2;             // G_SPAWN_SEARCH_PATH
constexpr int kChildInheritsStdin = 1 << 5;     // G_SPAWN_CHILD_INHERITS_STDIN

void rememberPid(void*, int pid, void* data) { *static_cast<int*>(data) = pid; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: files_script_launcher SCRIPT [PARAMETER...]\n");
        return 2;
    }
    void* gio = ::dlopen("libgio-2.0.so.0", RTLD_NOW);
    if (!gio) {
        std::fprintf(stderr, "files_script_launcher: %s\n", ::dlerror());
        return 125;
    }
    auto quote = reinterpret_cast<QuoteFn>(::dlsym(gio, "g_shell_quote"));
    auto release = reinterpret_cast<FreeFn>(::dlsym(gio, "g_free"));
    auto create = reinterpret_cast<CreateFn>(::dlsym(gio, "g_app_info_create_from_commandline"));
    auto launch = reinterpret_cast<LaunchFn>(::dlsym(gio, "g_desktop_app_info_launch_uris_as_manager"));
    auto unref = reinterpret_cast<UnrefFn>(::dlsym(gio, "g_object_unref"));
    auto freeError = reinterpret_cast<void (*)(GError*)>(::dlsym(gio, "g_error_free"));
    if (!quote || !release || !create || !launch || !unref || !freeError) {
        std::fprintf(stderr, "files_script_launcher: GLib lacks a function it needs\n");
        return 125;
    }

    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        char* quoted = quote(argv[i]);
        commandLine += (i > 1 ? " " : "") + std::string(quoted);
        release(quoted);
    }
    GError* error = nullptr;
    void* app = create(commandLine.c_str(), nullptr, kCreateNone, &error);
    int pid = -1;
    if (app && !launch(app, nullptr, nullptr, kSearchPath | kDoNotReapChild | kChildInheritsStdin, nullptr, nullptr,
                       rememberPid, &pid, &error))
        pid = -1;
    if (app)
        unref(app);
    if (pid < 0) {
        std::fprintf(stderr, "files_script_launcher: not launched: %s\n", error ? error->message : "?");
        if (error)
            freeError(error);
        return 126;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return 126;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
