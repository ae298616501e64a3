/* ShellExecuteA as the stand-in layer serves it on Unix. */
#ifndef TOBRINEL_STANDIN_SHELLAPI_H
#define TOBRINEL_STANDIN_SHELLAPI_H

#include "viewer/winapi/include/windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Hands the file or address to the desktop's opener; above 32 on success. */
HINSTANCE WINAPI ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                               LPCSTR directory, int showCommand);

#ifdef __cplusplus
}
#endif

#endif
