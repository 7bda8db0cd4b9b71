#pragma once
// The text files: the id file "master_text_ids.bin" and one language file per language code.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

constexpr int kLanguageCount = 5;
// "en", "fr", "de", "it", "es".
const char* languageCode(int language);
// The text id hash (djb2 over the bytes taken as signed).
std::uint32_t textIdHash(const std::string& id);

struct TextIdEntry {
    std::string id;
    std::uint16_t position = 0;
};
// Count, the hashes in ascending order, then their positions (little-endian). Throws on a hash collision.
std::vector<std::uint8_t> textIdFile(std::vector<TextIdEntry> entries);
// Count, then per text its big-endian length and its bytes; each text gets its NUL.
std::vector<std::uint8_t> languageFile(const std::vector<std::string>& texts);

// A table of texts by position, with their ids and one text per language.
class TextTable {
public:
    using Texts = std::array<std::string, kLanguageCount>;
    // Appends at the next free position; returns it.
    std::uint16_t add(const std::string& id, const Texts& texts);
    // The same text in every language.
    std::uint16_t add(const std::string& id, const std::string& text);
    // Sets a fixed position (gaps before it are empty texts); an empty id gives no id entry.
    void setAt(std::uint16_t position, const std::string& id, const Texts& texts);

    std::vector<std::uint8_t> idFile() const;
    std::vector<std::uint8_t> languageFile(int language) const;

private:
    struct Row {
        std::string id;
        Texts texts;
    };
    std::vector<Row> rows_;
};

}  // namespace datakit
