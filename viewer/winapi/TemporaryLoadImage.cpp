// TEMPORARY, until the stand-in serves module resources: no image is ever
// found. Weak, so that the real LoadImageA replaces it; delete this file then.
#include <windows.h>

extern "C" __attribute__((weak)) HANDLE WINAPI LoadImageA(HINSTANCE, LPCSTR, UINT, int, int, UINT) { return nullptr; }
