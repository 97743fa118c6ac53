#!/usr/bin/env bash
# The 32-bit programs must start on Windows XP SP3, where the DV capture
# PCs of its time still run: a program importing a function that XP's
# system DLLs lack does not start at all. Functions only later systems
# have must be looked up at run time (GetProcAddress) instead.
#   tests/windows/xp_imports_test.sh OBJDUMP PROGRAM...
set -euo pipefail
objdump=$1
shift
# Vista and later: the usual suspects of runtimes and frameworks.
missing_on_xp=(
  GetTickCount64
  InitializeConditionVariable SleepConditionVariableCS SleepConditionVariableSRW
  WakeConditionVariable WakeAllConditionVariable
  InitializeSRWLock AcquireSRWLockExclusive AcquireSRWLockShared ReleaseSRWLockExclusive
  ReleaseSRWLockShared TryAcquireSRWLockExclusive TryAcquireSRWLockShared
  InitOnceExecuteOnce InitOnceBeginInitialize InitOnceComplete InitializeCriticalSectionEx
  FlsAlloc FlsFree FlsGetValue FlsSetValue
  CreateEventExA CreateEventExW CreateMutexExA CreateMutexExW CreateSemaphoreExA
  CreateSemaphoreExW CreateWaitableTimerExW
  GetFinalPathNameByHandleA GetFinalPathNameByHandleW CreateSymbolicLinkA CreateSymbolicLinkW
  GetFileInformationByHandleEx SetFileInformationByHandle CancelIoEx CancelSynchronousIo
  SetThreadErrorMode GetThreadErrorMode GetErrorMode QueryFullProcessImageNameA
  QueryFullProcessImageNameW GetLocaleInfoEx LCIDToLocaleName LocaleNameToLCID
  CompareStringEx GetUserDefaultLocaleName RegGetValueA RegGetValueW
  SetProcessDPIAware SetProcessDpiAwareness SetProcessDpiAwarenessContext GetDpiForWindow
  GetDpiForSystem EnableNonClientDpiScaling AdjustWindowRectExForDpi GetSystemMetricsForDpi
  TaskDialog TaskDialogIndirect SHGetKnownFolderPath SHCreateItemFromParsingName
  ChangeWindowMessageFilter ChangeWindowMessageFilterEx
)
# The functions a link map shows taken from a delay-load library, without
# 32-bit decoration.
delay_imports() {
  { grep -A1 '_delay\.a(' "$1" || true; } | sed -nE 's/.*\(_{1,2}imp_(.*)\)$/\1/p' | sed -E 's/^_(.*)@[0-9]+$/\1/'
}
status=0
for program in "$@"; do
  imports=$("$objdump" -p "$program" | awk '/^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+[A-Za-z_]/ { print $3 }')
  # Functions loaded late (delay imports) are named only in the link map.
  [ -f "$program.map" ] || { echo "no link map beside $program"; status=1; continue; }
  imports+=$'\n'$(delay_imports "$program.map")
  [ -n "$imports" ] || { echo "no imports read from $program"; status=1; continue; }
  for function in "${missing_on_xp[@]}"; do
    if grep -qx "$function" <<<"$imports"; then
      echo "$program imports $function, which Windows XP lacks"
      status=1
    fi
  done
done
[ $status -eq 0 ] && echo "every import is on Windows XP SP3: $*"
exit $status
