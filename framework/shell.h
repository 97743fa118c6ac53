// ShellExecute: asks the desktop to perform a verb ("open") on a document
// or URL; a URL opens in the user's default browser.
#pragma once

#include "framework/win_defs.h"

#ifndef _WIN32  // Windows: the system's own, from <shellapi.h>
HINSTANCE ShellExecute(HWND hwnd, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR lpParameters,
                       LPCTSTR lpDirectory, int nShowCmd);
#endif
