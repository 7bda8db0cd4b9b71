// Pinyin initials of the GB2312 level-two characters, 'A' to 'Z' or '[' for none,
// indexed by (lead - 0xD8) * 94 + (trail - 0xA1).
#pragma once

#include <cstddef>

constexpr size_t kPinyinSecondLevelSize = 3008;
extern const char kPinyinSecondLevel[kPinyinSecondLevelSize + 1];
