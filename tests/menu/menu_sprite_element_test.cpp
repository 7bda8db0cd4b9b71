/*
 * Checks that substituteLanguage turns doubled percents into single ones, then replaces only the
 * first %l: 100%%_%%l_%%l becomes 100%_%l_%l, then 100%_en_%l.
 */
#include "menu/menu_sprite_element.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LanguageSubstitution, DoubledPercentThenFirstLanguageMark) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"menus/title_%%l", "menus/title_en"},
        {"plain", "plain"},
        {"100%%_%%l_%%l", "100%_en_%l"},
        {"odd%d", "odd%d"},
        {std::string(600, 'a') + "%%l", std::string(600, 'a') + "en"},  // no length limit
    };
    for (const auto& c : cases) EXPECT_EQ(qiv::substituteLanguage(c.in), c.out) << c.in;
}

}  // namespace
