#pragma once
// The game's UTF-8 to UTF-16 conversion: one unit per character, characters
// beyond the 16-bit range become U+0020.
#include <string>
#include <string_view>

// A new UTF-16 string of the text.
std::u16string utf8ToWide(const char* text);
// The same into out, reusing its storage.
void utf8ToWideInto(const char* text, std::u16string& out);
// Index of the first unit c in s, or -1.
int findWideChar(std::u16string_view s, char16_t c);
