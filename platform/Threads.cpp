/*
 * Returns the kernel's id of the calling thread, read through the raw gettid system call and
 * narrowed to 32 bits.
 */
#include "platform/Threads.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

quint32 currentThreadId() { return static_cast<quint32>(::syscall(SYS_gettid)); }

}  // namespace platform
