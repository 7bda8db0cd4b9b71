/*
 * Checks how a text id becomes a text in the chosen language. The id is hashed, the hash is
 * searched in the id file for a position, and that position picks a string from the loaded
 * language file. The fixture tests put both files into an archive image and go through
 * LocalizationManager, while the plain tests hand raw bytes to the hash, the search and the
 * language parser. The two files are independent, so several tests let them disagree or leave one
 * out. The archive and the loaded file are global and are released after each fixture test.
 */
#include "data/localization_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "data/archive.h"
#include "tools/datakit/text_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

using Texts = datakit::TextTable::Texts;
const char kIds[] = "game/data/text/master_text_ids.bin";

// Keeps a missing text apart from an empty one, and avoids building a std::string from null, which
// is undefined.
std::string textOr(const char* t) { return t ? t : "<null>"; }

class LocalizationTest : public ::testing::Test {
protected:
    void TearDown() override {
        closeArchive();
        freeLoadedFile();
    }
    // Four entries at positions 0 to 3, with texts in the order of the language numbers: English,
    // French, German, Italian, Spanish. The entry with the empty id is read through textAt(1).
    static datakit::TextTable table() {
        datakit::TextTable t;
        t.add("hello", Texts{"Hello", "Bonjour", "Hallo", "Ciao", "Hola"});
        t.add("", Texts{"by position", "", "", "", ""});
        t.add("a", Texts{"A-en", "A-fr", "A-de", "A-it", "A-es"});
        // The literal is split before the "e" because a hex escape takes as many hex digits as
        // follow: "\x9fe" would be one escape, not two characters.
        t.add("unicode", std::string("Gr\xc3\xbc\xc3\x9f" "e"));
        return t;
    }
    // German, Italian and Spanish are left out on purpose, so that loading one of them is a
    // missing file.
    static void install(const datakit::TextTable& t, bool withFrench = true) {
        datakit::ZipWriter zip;
        zip.add(kIds, t.idFile());
        zip.add("game/data/text/en.utf8", t.languageFile(0));
        if (withFrench) zip.add("game/data/text/fr.utf8", t.languageFile(1));
        useArchiveImage(zip.bytes());
    }
};

TEST(TextIdHash, Values) {
    EXPECT_EQ(LocalizationManager::hashTextId(""), 5381u);
    // The hash starts at 5381 and for each byte multiplies by 33 and adds: 5381 * 33 + 97 =
    // 177670.
    EXPECT_EQ(LocalizationManager::hashTextId("a"), 177670u);
    // Bytes above 127 count as negative.
    EXPECT_EQ(LocalizationManager::hashTextId("\xff"), 5381u * 33u - 1u);
    // The tool's hash writes the id files and the game's hash searches them, so the two have to
    // agree, also on bytes above 127.
    for (const char* id : {"", "a", "loading", "tutorial_10", "\xc3\xa9t\xc3\xa9"})
        EXPECT_EQ(LocalizationManager::hashTextId(id), datakit::textIdHash(id)) << id;
}

TEST(TextLanguageCodes, Numbers) {
    const char* expect[] = {"en", "en", "fr", "de", "it", "es", "en", "en"};
    // Pairs with expect by index. Numbers below 0 or above 4 fall back to English.
    const int numbers[] = {-5, 0, 1, 2, 3, 4, 5, 100};
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(LocalizationManager::languageCode(numbers[i]), expect[i]);
}

TEST_F(LocalizationTest, LooksUpTextsPerLanguage) {
    install(table());
    LocalizationManager m;
    m.loadLanguage(0);
    EXPECT_EQ(m.count(), 4);
    EXPECT_EQ(textOr(m.getText("hello")), "Hello");
    EXPECT_EQ(textOr(m.getText("a")), "A-en");
    EXPECT_EQ(textOr(m.getText("unicode")), "Gr\xc3\xbc\xc3\x9f" "e");
    EXPECT_EQ(textOr(m.getText("absent")), "<null>");
    EXPECT_EQ(textOr(m.textAt(1)), "by position");
    // Position 4 equals the count and is the first one out of range.
    EXPECT_EQ(m.textAt(4), nullptr);
    EXPECT_EQ(m.textAt(-1), nullptr);
    m.loadLanguage(1);
    // The position comes from the id file, so it is the same in each language. Only the string
    // behind it changes.
    EXPECT_EQ(m.findTextIndex("hello"), 0);
    EXPECT_EQ(textOr(m.getText("hello")), "Bonjour");
    EXPECT_EQ(textOr(m.getText("a")), "A-fr");
    m.loadLanguage(-1);  // reloads French
    EXPECT_EQ(m.language(), 1);
    EXPECT_EQ(textOr(m.getText("a")), "A-fr");
    // German is not in the archive: no texts at all.
    ::testing::internal::CaptureStdout();
    m.loadLanguage(2);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Can't open file: game/data/text/de.utf8\n");
    // A failed load drops the French texts instead of keeping them, so a lookup gives null rather
    // than the wrong language.
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(m.getText("hello"), nullptr);
    // A number outside the five reads English.
    m.loadLanguage(9);
    EXPECT_EQ(textOr(m.getText("hello")), "Hello");
}

TEST_F(LocalizationTest, PositionNotBelowTheCountGivesNull) {
    datakit::TextTable big = table();
    // The id file now knows position 10 while the language file ends at 3. The search still
    // succeeds, and the check against the count has to turn 10 into null.
    big.setAt(10, "far", Texts{"far", "far", "far", "far", "far"});
    datakit::ZipWriter zip;
    zip.add(kIds, big.idFile());
    zip.add("game/data/text/en.utf8", table().languageFile(0));  // only 4 strings
    useArchiveImage(zip.bytes());
    LocalizationManager m;
    m.loadLanguage(0);
    EXPECT_EQ(m.findTextIndex("far"), 10);
    EXPECT_EQ(m.getText("far"), nullptr);
    EXPECT_EQ(textOr(m.getText("hello")), "Hello");
}

TEST(TextIdSearch, EveryEntryCountFindsEachIdAndNothingElse) {
    // Runs through odd and even counts and the empty table, so that first, last and middle entries
    // are all looked for.
    for (int n = 0; n <= 9; ++n) {
        std::vector<datakit::TextIdEntry> entries;
        // Positions start at 100 so that the result must be the stored value and not the row where
        // it was found.
        for (int i = 0; i < n; ++i) entries.push_back({"id" + std::to_string(i), static_cast<std::uint16_t>(100 + i)});
        const std::vector<std::uint8_t> f = datakit::textIdFile(entries);
        const auto size = static_cast<std::uint32_t>(f.size());
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(LocalizationManager::searchTextIdsIn(f.data(), size, datakit::textIdHash("id" + std::to_string(i))),
                      100 + i)
                << n;
        // 0 and 0xffffffff lie at the ends of the hash range and test a search that runs off
        // either side of the table.
        for (std::uint32_t h : {0u, 1u, 5381u, 0xffffffffu, datakit::textIdHash("other")})
            EXPECT_EQ(LocalizationManager::searchTextIdsIn(f.data(), size, h), -1) << n << " " << h;
    }
}

TEST(TextIdSearch, TruncatedOrLyingIdFilesFindNothing) {
    const std::vector<std::uint8_t> f = datakit::textIdFile({{"x", 1}, {"y", 2}, {"z", 3}});
    const std::uint32_t hz = datakit::textIdHash("z");
    // A cut file finds nothing at all, even where the rows that are left could be read.
    for (std::size_t cut = 0; cut < f.size(); ++cut)
        EXPECT_EQ(LocalizationManager::searchTextIdsIn(f.data(), static_cast<std::uint32_t>(cut), hz), -1) << cut;
    std::vector<std::uint8_t> lying = f;
    // Sets the top byte of the count, making 3 into 0x40000003. Multiplied in 32 bits by a row
    // size that is a multiple of four, this wraps to the size of just 3 rows, so a check on the
    // wrapped product would accept it.
    lying[3] = 0x40;  // a count of about a billion
    EXPECT_EQ(LocalizationManager::searchTextIdsIn(lying.data(), static_cast<std::uint32_t>(lying.size()), hz), -1);
}

TEST(LanguageData, TruncatedFilesGiveNoTexts) {
    const std::vector<std::uint8_t> f = datakit::languageFile({"one", "", "three"});
    for (std::size_t cut = 0; cut < f.size(); ++cut) {
        LocalizationManager m;
        m.setLanguageData(f.data(), static_cast<std::uint32_t>(cut));
        // Parsing is all or nothing: even when only the end of "three" is cut, the complete "one"
        // is not offered.
        EXPECT_EQ(m.count(), 0) << cut;
        EXPECT_EQ(m.textAt(0), nullptr) << cut;
    }
    LocalizationManager m;
    m.setLanguageData(f.data(), static_cast<std::uint32_t>(f.size()));
    ASSERT_EQ(m.count(), 3);
    EXPECT_EQ(textOr(m.textAt(0)), "one");
    EXPECT_EQ(textOr(m.textAt(1)), "");
    EXPECT_EQ(textOr(m.textAt(2)), "three");
}

TEST(LanguageData, TextsWithoutTheirNulStayApart) {
    // Big-endian 16-bit values: count 3, then length 2 with "ab", length 0, and length 1 with "c".
    // The lengths count no NUL, and "c" is the last byte, so there is no room in the data for its
    // terminator.
    const std::vector<std::uint8_t> f = {0, 3, 0, 2, 'a', 'b', 0, 0, 0, 1, 'c'};
    LocalizationManager m;
    m.setLanguageData(f.data(), static_cast<std::uint32_t>(f.size()));
    ASSERT_EQ(m.count(), 3);
    EXPECT_EQ(textOr(m.textAt(0)), "ab");
    EXPECT_EQ(textOr(m.textAt(1)), "");
    EXPECT_EQ(textOr(m.textAt(2)), "c");
}

TEST_F(LocalizationTest, MissingIdFileGivesNull) {
    datakit::ZipWriter zip;
    zip.add("game/data/text/en.utf8", table().languageFile(0));
    useArchiveImage(zip.bytes());
    LocalizationManager m;
    m.loadLanguage(0);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(m.getText("hello"), nullptr);
    ::testing::internal::GetCapturedStdout();
    // Access by position needs only the language file, so it works without the id file.
    EXPECT_EQ(textOr(m.textAt(0)), "Hello");
}

TEST_F(LocalizationTest, GetInstanceMakesOneManager) {
    install(table(), false);
    LocalizationManager* m = LocalizationManager::getInstance();
    EXPECT_EQ(m, g_localizationManager);
    EXPECT_EQ(LocalizationManager::getInstance(), m);
    m->loadLanguage(0);
    EXPECT_EQ(textOr(m->getText("hello")), "Hello");
    // Deleting the manager must also clear the global pointer, or the next getInstance would
    // return freed memory.
    delete m;
    EXPECT_EQ(g_localizationManager, nullptr);
}

}  // namespace
