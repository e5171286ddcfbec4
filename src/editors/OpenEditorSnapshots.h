#pragma once

// The words of every card editor open in the program, written to their snapshot files now rather than at their
// timers' next look: the program is about to end and may not wait. Text, sketch and popup editors, primary and
// secondary, each write the snapshot their timer would have written; notes typed in an open Card Notes sheet go to
// its card's editor first, so its snapshot holds them. An editor with nothing unsaved since its last snapshot
// writes nothing, and nothing is stored.
class OpenEditorSnapshots {
public:
    // Returns once every snapshot, also one a timer handed to the worker before, is on disk; answers how many
    // editors wrote one now. Call it on the GUI thread.
    static int writeAll();
};
