#pragma once
// The Win32 API the host program is written against: the system's own on
// Windows, the program's own layer elsewhere (linux/winapi.h).

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>
#include <io.h>
#else
#include "linux/winapi.h"
#endif
