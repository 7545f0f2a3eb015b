#pragma once

namespace platform {

// Keeps the process's memory out of what a crash leaves behind. The program holds passwords in
// memory (the user's, and the technical database account's from the settings file), and a core
// file or an error report carrying the process's memory would hand them to whoever reads it.
//
// Linux: the process is made not dumpable (prctl PR_SET_DUMPABLE 0), so a crash writes no core
// file, whatever the core limit or the system's core pattern says; as a side effect, other
// processes of the same user may no longer attach to it with a debugger or read its memory.
//
// Windows: Windows Error Reporting is not invoked for a fault of this process (SetErrorMode with
// SEM_NOGPFAULTERRORBOX, which the documentation gives as "the system does not invoke Windows
// Error Reporting"), so neither a report nor a dump configured through its LocalDumps settings is
// made of it. For the failures that reach the error reporting all the same (a fail-fast exit
// skips the error mode), the report is asked to leave the heap out (WerSetFlags with
// WER_FAULT_REPORTING_FLAG_NOHEAP), where the passwords live. WerAddExcludedApplication is not
// used: it writes a lasting setting into the registry instead of acting on this process alone.
//
// Called first thing in main, before any secret is read.
void keepMemoryOutOfCrashDumps();

// Whether keepMemoryOutOfCrashDumps() holds for this process now.
bool memoryKeptOutOfCrashDumps();

} // namespace platform
