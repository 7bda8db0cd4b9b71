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

// ASCII is the same in UTF-8 and UTF-16: copied unit by unit, without the converter.
// One OR over all units, no branch a unit: the loops vectorise.
bool isAscii(const char* s, size_t len)
{
    unsigned char bits = 0;
    for (size_t i = 0; i < len; ++i)
        bits |= static_cast<unsigned char>(s[i]);
    return bits < 0x80;
}

bool isAscii(const wchar_t* s, size_t len)
{
    wchar_t bits = 0;
    for (size_t i = 0; i < len; ++i)
        bits |= s[i];
    return bits < 0x80;
}

void toWide(UINT codePage, DWORD flags, const char* s, size_t len, std::wstring& out)
{
    out.clear();
    if (!usable(s, len))
        return;
    if (codePage == CP_UTF8 && isAscii(s, len)) {
        out.assign(s, s + len);
        return;
    }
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
    if (codePage == CP_UTF8 && isAscii(s, len)) {
        out.assign(s, s + len);
        return;
    }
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

CWideText::CWideText(const char* s, size_t len)
{
    stack_[0] = L'\0';
    if (!usable(s, len))
        return;
    if (len < kStackUnits) {
        // Copied and tested in one pass; only text that is not ASCII is converted again.
        unsigned char bits = 0;
        for (size_t i = 0; i < len; ++i) {
            bits |= static_cast<unsigned char>(s[i]);
            stack_[i] = static_cast<wchar_t>(static_cast<unsigned char>(s[i]));
        }
        if (bits < 0x80) {
            n_ = len;
            stack_[n_] = L'\0';
            return;
        }
        // UTF-8 never gives more UTF-16 units than it has bytes.
        int n = MultiByteToWideChar(CP_UTF8, 0, s, static_cast<int>(len), stack_, static_cast<int>(kStackUnits - 1));
        n_ = n > 0 ? static_cast<size_t>(n) : 0;
        stack_[n_] = L'\0';
        return;
    }
    Utf8ToUtf16(s, len, heap_);
    p_ = &heap_[0];
    n_ = heap_.size();
}

CWideText::CWideText(const char* s) : CWideText(s, s ? std::char_traits<char>::length(s) : 0)
{
}

void PushUtf16AsUtf8(lua_State* L, const wchar_t* s, size_t len)
{
    constexpr size_t kStackBytes = 1024;
    if (!usable(s, len)) {
        lua_pushlstring(L, "", 0);
        return;
    }
    if (len * 3 <= kStackBytes) {
        char buf[kStackBytes];
        wchar_t bits = 0;
        for (size_t i = 0; i < len; ++i) {
            bits |= s[i];
            buf[i] = static_cast<char>(s[i]);
        }
        if (bits < 0x80) {
            lua_pushlstring(L, buf, len);
            return;
        }
        // At most three bytes a unit, unpaired surrogates included.
        int n = WideCharToMultiByte(CP_UTF8, 0, s, static_cast<int>(len), buf, static_cast<int>(kStackBytes), nullptr,
            nullptr);
        lua_pushlstring(L, buf, n > 0 ? static_cast<size_t>(n) : 0);
        return;
    }
    std::string utf8;
    Utf16ToUtf8(s, len, utf8);
    lua_pushlstring(L, utf8.data(), utf8.size());
}

void PushWideAsUtf8(lua_State* L, const wchar_t* s)
{
    PushUtf16AsUtf8(L, s, s ? std::wcslen(s) : 0);
}

void PushWideAsUtf8(lua_State* L, const std::wstring& s)
{
    PushUtf16AsUtf8(L, s.data(), s.size());
}
