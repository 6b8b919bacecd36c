#pragma once

// What overwriting one entry came to.
enum class WipeOutcome
{
    Overwritten,  // every pass of the content (and of the streams asked for) was written and synced
    Stopped,      // a stop request ended it; the entry is to be left in place
    Failed,       // it could not be opened or written (the reason is told)
    Missing,      // nothing of that name (any more)
    NotRegular,   // a symbolic link, FIFO, socket or device node: never opened
    HardLinked,   // a file with other links: not written, for their sake
    Folder,       // a folder, not a file
};
