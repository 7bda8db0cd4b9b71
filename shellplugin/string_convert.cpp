#include "string_convert.h"

#include <windows.h>

#include <cpuid.h>
#include <emmintrin.h>

#include <climits>
#include <cstdint>
#include <cstring>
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

// The target may lack SSE2 (the build assumes a Pentium Pro), so the vector forms are
// picked at run time; the word forms go four bytes a step.
bool detectSse2()
{
    unsigned a, b, c, d;
    return __get_cpuid(1, &a, &b, &c, &d) && (d & bit_SSE2) != 0;
}
const bool g_sse2 = detectSse2();

// With 16 units or more, the last block overlaps the one before: no unit by unit tail.
__attribute__((target("sse2"))) bool widenAsciiSse2(const char* s, size_t len, wchar_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i bits = zero;
    for (size_t i = 0;; i += 16) {
        if (i + 16 > len)
            i = len - 16;
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        bits = _mm_or_si128(bits, x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(x, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(x, zero));
        if (i + 16 == len)
            break;
    }
    return _mm_movemask_epi8(bits) == 0;
}

__attribute__((target("sse2"))) bool narrowAsciiSse2(const wchar_t* s, size_t len, char* out)
{
    __m128i bits = _mm_setzero_si128();
    for (size_t i = 0;; i += 16) {
        if (i + 16 > len)
            i = len - 16;
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
        bits = _mm_or_si128(bits, _mm_or_si128(a, b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
        if (i + 16 == len)
            break;
    }
    bits = _mm_and_si128(bits, _mm_set1_epi16(static_cast<short>(0xFF80)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(bits, _mm_setzero_si128())) == 0xFFFF;
}

// Reads whole aligned 16-byte blocks, which never cross a page, from the one that holds s.
__attribute__((target("sse2"))) size_t wideLengthSse2(const wchar_t* s)
{
    const __m128i zero = _mm_setzero_si128();
    uintptr_t at = reinterpret_cast<uintptr_t>(s);
    const char* block = reinterpret_cast<const char*>(at & ~uintptr_t{15});
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(block)), zero)));
    mask &= ~0u << (at & 15);
    while (mask == 0) {
        block += 16;
        mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(block)), zero)));
    }
    return static_cast<size_t>(block + __builtin_ctz(mask) - reinterpret_cast<const char*>(s)) / 2;
}

// Four bytes widened at s[i, i + 4); returns them for the ASCII test.
inline uint32_t widenWord(const char* s, size_t i, wchar_t* out)
{
    uint32_t x;
    std::memcpy(&x, s + i, 4);
    uint32_t lo = (x & 0xFFu) | ((x & 0xFF00u) << 8);
    uint32_t hi = ((x >> 16) & 0xFFu) | ((x >> 8) & 0xFF0000u);
    std::memcpy(out + i, &lo, 4);
    std::memcpy(out + i + 2, &hi, 4);
    return x;
}

// Four units narrowed at s[i, i + 4); returns their bits for the ASCII test.
inline uint32_t narrowWord(const wchar_t* s, size_t i, char* out)
{
    uint32_t a, b;
    std::memcpy(&a, s + i, 4);
    std::memcpy(&b, s + i + 2, 4);
    uint32_t x = (a & 0xFFu) | ((a >> 8) & 0xFF00u) | ((b & 0xFFu) << 16) | ((b << 8) & 0xFF000000u);
    std::memcpy(out + i, &x, 4);
    return a | b;
}

// Widens s[0, len) into out unit by unit and tells whether it was all ASCII. From four
// bytes on, the last word overlaps the one before instead of a byte by byte tail.
bool widenAscii(const char* s, size_t len, wchar_t* out)
{
    if (g_sse2 && len >= 16)
        return widenAsciiSse2(s, len, out);
    uint32_t bits = 0;
    if (len < 4) {
        for (size_t i = 0; i < len; ++i) {
            bits |= static_cast<unsigned char>(s[i]);
            out[i] = static_cast<wchar_t>(static_cast<unsigned char>(s[i]));
        }
        return bits < 0x80;
    }
    for (size_t i = 0; i + 4 < len; i += 4)
        bits |= widenWord(s, i, out);
    bits |= widenWord(s, len - 4, out);
    return (bits & 0x80808080u) == 0;
}

// The low bytes of s[0, len) into out; true when all units were ASCII.
bool narrowAscii(const wchar_t* s, size_t len, char* out)
{
    if (g_sse2 && len >= 16)
        return narrowAsciiSse2(s, len, out);
    uint32_t bits = 0;
    if (len < 4) {
        for (size_t i = 0; i < len; ++i) {
            bits |= s[i];
            out[i] = static_cast<char>(s[i]);
        }
        return bits < 0x80;
    }
    for (size_t i = 0; i + 4 < len; i += 4)
        bits |= narrowWord(s, i, out);
    bits |= narrowWord(s, len - 4, out);
    return (bits & 0xFF80FF80u) == 0;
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

size_t WideLength(const wchar_t* s)
{
    if (!s)
        return 0;
    if (g_sse2 && (reinterpret_cast<uintptr_t>(s) & 1) == 0)
        return wideLengthSse2(s);
    const wchar_t* p = s;
    while (*p)
        ++p;
    return static_cast<size_t>(p - s);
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
        Utf16ToUtf8(s, WideLength(s), out);
    return out;
}

CWideText::CWideText(const char* s, size_t len)
{
    stack_[0] = L'\0';
    if (!usable(s, len))
        return;
    if (len < kStackUnits) {
        // Copied and tested in one pass; only text that is not ASCII is converted again.
        if (widenAscii(s, len, stack_)) {
            ascii_ = true;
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
    n_ = heap_.size();
    if (heap_.size() < kUnits)
        heap_.resize(kUnits);
    p_ = &heap_[0];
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
        if (narrowAscii(s, len, buf)) {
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
    PushUtf16AsUtf8(L, s, WideLength(s));
}

void PushWideAsUtf8(lua_State* L, const std::wstring& s)
{
    PushUtf16AsUtf8(L, s.data(), s.size());
}
