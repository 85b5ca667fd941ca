// The copy temporary files that have a name (where the file system makes no unnamed files, and
// for the moment between linking a finished copy in under its temporary name and renaming it
// over the file it replaces). Each is recorded while it may exist: the end of qx by a signal
// removes it (remove_copy_temps_now, async-signal-safe), and a journal in TMP lists it so that
// the next start removes what an end nothing could catch (SIGKILL, a power cut) left.
//
// The record is process-wide state by necessity: a signal handler reaches it and nothing else.
#pragma once

namespace qx::dos::host {

// Records the copy temporary file `name` of the directory `dir_fd` (the file there now). A
// record whose file has gone (placed or removed) is forgotten at the next one.
void note_copy_temp(int dir_fd, const char* name);

// Removes every recorded copy temporary file that is still the file recorded. Async-signal-safe.
void remove_copy_temps_now();

// The journals of runs that ended are named ".qx-copies-<pid>" in TMP: the pid of a journal's
// name, or 0 for another name.
int copy_journal_owner(const char* name);

// Removes the copy temporary files the journal `name` of TMP (`tmp_fd`, a directory only the
// user can write) lists, and the journal. A listed file is removed only when it is still the file
// listed: a regular file of the user's own with the copy temporary form of name, in the directory
// listed, never through a link.
void sweep_copy_journal(int tmp_fd, const char* name);

// This run's journal is kept in TMP (`tmp_fd`).
void keep_copy_journal_in(int tmp_fd);

// At a normal end: this run's journal is deleted when every file it listed has gone.
void close_copy_journal();

// Whether a host name has the form of a copy temporary file ("QX" six hex digits ".$$$").
bool copy_temp_name(const char* name);

}  // namespace qx::dos::host
