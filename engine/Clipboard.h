#pragma once

// The system clipboard, which only the GUI thread may touch (D18).
class Clipboard
{
public:
    // Empties the clipboard. On the GUI thread (the session-end run) at once:
    // a queued call would only run after the program quits. From any other
    // thread it posts a queued call to the GUI thread and returns without
    // waiting, since the GUI thread may itself be waiting for this thread
    // (D20). Without a QGuiApplication there is no clipboard and nothing
    // happens.
    static void empty();
};
