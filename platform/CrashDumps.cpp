#include "platform/CrashDumps.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#elif defined(Q_OS_LINUX)
#include <sys/prctl.h>
#endif

namespace platform {

#ifdef Q_OS_WIN

namespace {
constexpr DWORD werNoHeap = 1; // WER_FAULT_REPORTING_FLAG_NOHEAP
using WerSetFlagsCall = HRESULT(WINAPI*)(DWORD);
} // namespace

void keepMemoryOutOfCrashDumps()
{
    SetErrorMode(GetErrorMode() | SEM_NOGPFAULTERRORBOX);
    // Looked up rather than linked: mingw-w64's werapi.h does not compile on its own, and a
    // system (or wine) without the call still runs the program.
    if (const HMODULE kernel = GetModuleHandleW(L"kernel32.dll"))
        if (const auto setFlags = reinterpret_cast<WerSetFlagsCall>(
                reinterpret_cast<void*>(GetProcAddress(kernel, "WerSetFlags"))))
            setFlags(werNoHeap);
}

bool memoryKeptOutOfCrashDumps()
{
    return (GetErrorMode() & SEM_NOGPFAULTERRORBOX) != 0;
}

#elif defined(Q_OS_LINUX)

void keepMemoryOutOfCrashDumps()
{
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

bool memoryKeptOutOfCrashDumps()
{
    return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
}

#else

// Other systems have no call of this kind that the program relies on.
void keepMemoryOutOfCrashDumps() { }

bool memoryKeptOutOfCrashDumps()
{
    return false;
}

#endif

} // namespace platform
