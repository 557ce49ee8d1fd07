// The thread's message queue and window timers, on the Qt event loop.
#pragma once

#include <platform/windef.h>

// Takes the next pending message of the thread (input already turned into
// window messages, posted messages, timer ticks). Never waits: FALSE when
// nothing is pending. Only PM_REMOVE and PM_NOREMOVE are supported; hWnd and
// the filter range must be null / 0, 0 (the whole queue).
BOOL PeekMessageA(MSG* msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);

// Puts a message at the end of the thread's queue; it is dispatched by the
// next pump or modal loop. FALSE for an invalid window.
BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostMessageA(hWnd, msg, wParam, lParam);
}

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
// Starts (or restarts: a running id is replaced) timer `id` of the window; each
// tick arrives as WM_TIMER with wParam = id. Returns the id, or 0 on failure.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hWnd, UINT_PTR id);

DWORD GetTickCount();
