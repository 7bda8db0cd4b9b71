// Small pieces shared by the OSShell area files: UTF-8 arguments as UTF-16,
// results back as UTF-8, and handles that close themselves.
#pragma once

#include <windows.h>

#include <cwchar>
#include <string>

#include "string_convert.h"

namespace osshell {

// The shell's path functions keep a path in MAX_PATH characters with its NUL and
// some of them copy into such a buffer unchecked: longer paths never reach them.
inline bool FitsPath(const std::wstring& s)
{
    return s.size() < MAX_PATH;
}
inline bool FitsPath(const wchar_t* s)
{
    return s && WideLength(s) < MAX_PATH;
}

// A copy's size bounds the text up to its first NUL.
inline bool FitsPath(const CWideText& s)
{
    return s.size() < MAX_PATH || WideLength(s.c_str()) < MAX_PATH;
}

// Names of events and file mappings are limited to MAX_PATH characters.
inline bool FitsObjectName(const std::wstring& s)
{
    return s.size() <= MAX_PATH;
}

inline std::wstring Wide(const char* utf8)
{
    return Utf8ToUtf16(utf8);
}

inline std::string Narrow(const std::wstring& wide)
{
    return Utf16ToUtf8(wide);
}

// Closes a registry key when it goes out of scope.
class RegKey {
public:
    RegKey() = default;
    ~RegKey()
    {
        if (key_)
            RegCloseKey(key_);
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// Closes a kernel handle when it goes out of scope (null and INVALID_HANDLE_VALUE are empty).
class Handle {
public:
    explicit Handle(HANDLE h = nullptr) : h_(h) {}
    ~Handle()
    {
        if (valid())
            CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ && h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

} // namespace osshell
