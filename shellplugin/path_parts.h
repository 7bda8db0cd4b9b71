// Taking paths apart as text (wide strings in and out). Backslash and slash both
// separate; the parts that need a separator set the thread's last error to
// kPathLastError when there is none.
#pragma once

#include <windows.h>

#include <string>

constexpr DWORD kPathLastError = 20100001;

void SetPathLastError(DWORD code);

// After the last separator; the whole string without one; "" for null or "".
std::wstring GetFileNamePart(const wchar_t* path);
// The file name up to its last dot (all of it without a dot).
std::wstring GetFileTitlePart(const wchar_t* path);
// The file name after its last dot; "" without a dot.
std::wstring GetFileExtPart(const wchar_t* path);
// Up to and including the last separator.
std::wstring GetDirectoryPart(const wchar_t* path);
// Up to and including the first separator (the root of "C:\dir\file").
std::wstring GetRootPart(const wchar_t* path);

std::wstring TrimLeftChar(const std::wstring& s, wchar_t c);
std::wstring TrimRightChar(const std::wstring& s, wchar_t c);
std::wstring ToUpperString(const std::wstring& s);
