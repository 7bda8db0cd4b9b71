// Text conversions between UTF-8, UTF-16, the ANSI code page and code page 936.
// Each takes a pointer and a length in units and replaces the result's contents;
// a null pointer or a zero length gives an empty result. Invalid input is replaced
// the way the system converter does it.
#pragma once

#include <cstddef>
#include <string>

struct lua_State;

void Utf16ToUtf8(const wchar_t* s, size_t len, std::string& out);
void Utf8ToUtf16(const char* s, size_t len, std::wstring& out);
void Utf8ToWide(const char* s, size_t len, std::wstring& out);
void AnsiToUtf16(const char* s, size_t len, std::wstring& out);
void GbkToUtf8(const char* s, size_t len, std::string& out);
void Utf8ToGbk(const char* s, size_t len, std::string& out);

// The units of a NUL-terminated UTF-16 text before its NUL (0 for null); the C
// runtime's wcslen goes a unit a step.
size_t WideLength(const wchar_t* s);

// Shorthands for NUL-terminated input (null gives an empty result).
std::wstring Utf8ToUtf16(const char* s);
std::string Utf16ToUtf8(const wchar_t* s);
inline std::string Utf16ToUtf8(const std::wstring& s)
{
    std::string out;
    Utf16ToUtf8(s.data(), s.size(), out);
    return out;
}

// UTF-8 text as NUL-terminated UTF-16 for the length of one call: on the stack when
// it is as short as paths and names are, ASCII widened without the system converter.
// The same conversion as Utf8ToUtf16. Its buffer holds kUnits units or more, so a shell
// function that writes up to MAX_PATH characters may work in it.
class CWideText {
public:
    CWideText(const char* s, size_t len);
    // NUL-terminated input; null gives "".
    explicit CWideText(const char* s);
    CWideText(const CWideText&) = delete;
    CWideText& operator=(const CWideText&) = delete;

    wchar_t* data() { return p_; }
    const wchar_t* c_str() const { return p_; }
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    // True when the text was all ASCII: unit i is then byte i of the input.
    bool ascii() const { return ascii_; }

private:
public:
    static constexpr size_t kUnits = 264;

private:
    static constexpr size_t kStackUnits = kUnits;
    wchar_t stack_[kStackUnits];
    std::wstring heap_;
    wchar_t* p_ = stack_;
    size_t n_ = 0;
    bool ascii_ = false;
};

// Pushes UTF-16 text as UTF-8 with one lua_pushlstring, converted on the stack when
// it is short (up to 341 units: nothing allocated, nothing thrown). The same conversion
// as Utf16ToUtf8.
void PushUtf16AsUtf8(lua_State* L, const wchar_t* s, size_t len);

// Pushes a wide string onto the Lua stack as UTF-8 (null pushes "").
void PushWideAsUtf8(lua_State* L, const wchar_t* s);
void PushWideAsUtf8(lua_State* L, const std::wstring& s);
