/* The few Windows calls the plug-in makes, as the stand-in layer serves them on
   Unix. Only what the plug-in uses is declared; the shapes follow Windows. */
#ifndef TOBRINEL_STANDIN_WINDOWS_H
#define TOBRINEL_STANDIN_WINDOWS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WINAPI

typedef int BOOL;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* HANDLE;
typedef struct HWND__* HWND;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HBITMAP__* HBITMAP;

typedef struct tagPOINT {
    long x;
    long y;
} POINT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG;

#define PM_REMOVE 0x0001
#define SW_SHOW 5
#define IMAGE_BITMAP 0
#define MAKEINTRESOURCEA(id) ((LPCSTR)(uintptr_t)(uint16_t)(id))

/* The full command line: the program path first (quoted when it holds
   blanks), then the arguments. */
LPSTR WINAPI GetCommandLineA(void);

BOOL WINAPI PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessageA(const MSG* msg);

typedef intptr_t(WINAPI* FARPROC)(void);

/* Loads a shared library (the stand-in: dlopen) and reads the resources it carries. */
HMODULE WINAPI LoadLibraryA(LPCSTR path);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
BOOL WINAPI FreeLibrary(HMODULE module);

/* An image resource of a module, or null. */
HANDLE WINAPI LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags);

#ifdef __cplusplus
}
#endif

#endif
