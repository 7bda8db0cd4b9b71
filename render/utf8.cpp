/*
 * Converts UTF-8 text to 16-bit units, one per character, and searches such strings. Malformed or
 * unsupported sequences are replaced or skipped, so conversion always reaches the end of the text.
 */
#include "render/utf8.h"

namespace {

bool isContinuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// A sequence cut short (a lead byte without its continuation bytes) becomes
// U+FFFD and never reads past the terminating NUL.
constexpr char16_t kBadSequence = 0xFFFD;

}  // namespace

// The first pass counts the bytes that can start a character, which bounds the output; the second
// decodes. Null text gives an empty string.
void utf8ToWideInto(const char* text, std::u16string& out) {
    out.clear();
    if (!text) return;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::size_t count = 0;
    for (const unsigned char* q = p; *q; ++q)
        if (!isContinuation(*q)) ++count;
    out.resize(count);
    std::size_t n = 0;
    while (*p && n < count) {
        const unsigned b = *p;
        if (isContinuation(static_cast<unsigned char>(b))) {
            ++p;  // a stray continuation byte is no character
            continue;
        }
        if (b < 0x80) {
            out[n++] = static_cast<char16_t>(b);
            ++p;
        } else if (b < 0xE0) {
            if (!isContinuation(p[1])) {
                out[n++] = kBadSequence;
                ++p;
                continue;
            }
            // The bytes C3 A9 give 3 * 64 + 41 = 233.
            out[n++] = static_cast<char16_t>((b & 0x1F) * 64 + (p[1] & 0x3F));
            p += 2;
        } else if (b < 0xF0) {
            // p[2] is read only if p[1] is a continuation byte, hence not the terminator.
            if (!isContinuation(p[1]) || !isContinuation(p[2])) {
                out[n++] = kBadSequence;
                ++p;
                while (isContinuation(*p)) ++p;
                continue;
            }
            // The mask drops the lead byte's marker bits: E2 82 AC gives 0x20AC.
            out[n++] = static_cast<char16_t>(((b * 64 + (p[1] & 0x3F)) * 64 + (p[2] & 0x3F)) & 0xFFFF);
            p += 3;
        } else {
            // Characters beyond 16 bits become one space.
            out[n++] = u' ';
            ++p;
            for (int k = 0; k < 3 && isContinuation(*p); ++k) ++p;
        }
    }
    out.resize(n);
}

std::u16string utf8ToWide(const char* text) {
    std::u16string s;
    utf8ToWideInto(text, s);
    return s;
}

int findWideChar(std::u16string_view s, char16_t c) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == c) return static_cast<int>(i);
    return -1;
}
