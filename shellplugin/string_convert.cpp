#include "string_convert.h"

#include <windows.h>

#include <climits>
#include <cwchar>

#include "host_services.h"

namespace {

// The converters count in int; longer input than that is not text we take.
bool usable(const void* s, size_t len)
{
    return s && len > 0 && len <= static_cast<size_t>(INT_MAX);
}

void toWide(UINT codePage, DWORD flags, const char* s, size_t len, std::wstring& out)
{
    out.clear();
    if (!usable(s, len))
        return;
    int n = MultiByteToWideChar(codePage, flags, s, static_cast<int>(len), nullptr, 0);
    if (n <= 0)
        return;
    out.resize(static_cast<size_t>(n));
    n = MultiByteToWideChar(codePage, flags, s, static_cast<int>(len), &out[0], n);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
}

void fromWide(UINT codePage, const wchar_t* s, size_t len, std::string& out)
{
    out.clear();
    if (!usable(s, len))
        return;
    int n = WideCharToMultiByte(codePage, 0, s, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return;
    out.resize(static_cast<size_t>(n));
    n = WideCharToMultiByte(codePage, 0, s, static_cast<int>(len), &out[0], n, nullptr, nullptr);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
}

} // namespace

void Utf16ToUtf8(const wchar_t* s, size_t len, std::string& out)
{
    fromWide(CP_UTF8, s, len, out);
}

void Utf8ToUtf16(const char* s, size_t len, std::wstring& out)
{
    toWide(CP_UTF8, 0, s, len, out);
}

void Utf8ToWide(const char* s, size_t len, std::wstring& out)
{
    toWide(CP_UTF8, 0, s, len, out);
}

void AnsiToUtf16(const char* s, size_t len, std::wstring& out)
{
    toWide(CP_ACP, MB_PRECOMPOSED, s, len, out);
}

void GbkToUtf8(const char* s, size_t len, std::string& out)
{
    std::wstring wide;
    toWide(936, 0, s, len, wide);
    fromWide(CP_UTF8, wide.data(), wide.size(), out);
}

void Utf8ToGbk(const char* s, size_t len, std::string& out)
{
    std::wstring wide;
    toWide(CP_UTF8, 0, s, len, wide);
    fromWide(936, wide.data(), wide.size(), out);
}

std::wstring Utf8ToUtf16(const char* s)
{
    std::wstring out;
    if (s)
        Utf8ToUtf16(s, std::char_traits<char>::length(s), out);
    return out;
}

std::string Utf16ToUtf8(const wchar_t* s)
{
    std::string out;
    if (s)
        Utf16ToUtf8(s, std::wcslen(s), out);
    return out;
}

void PushWideAsUtf8(lua_State* L, const wchar_t* s)
{
    std::string utf8 = Utf16ToUtf8(s);
    lua_pushlstring(L, utf8.data(), utf8.size());
}

void PushWideAsUtf8(lua_State* L, const std::wstring& s)
{
    std::string utf8 = Utf16ToUtf8(s);
    lua_pushlstring(L, utf8.data(), utf8.size());
}
