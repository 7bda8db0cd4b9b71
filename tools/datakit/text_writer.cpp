/*
 * Produces the text id file and the language files. TextTable holds one row per position: idFile
 * pairs the hash of a row's id with that position, and languageFile writes one language in the
 * same row order, so a position from the first file selects a text in the second.
 */
#include "tools/datakit/text_writer.h"

#include <algorithm>
#include <stdexcept>

#include "tools/datakit/bin_writer.h"

namespace datakit {

const char* languageCode(int language) {
    static const char* const codes[] = {"en", "fr", "de", "it", "es"};
    // A number out of range falls back to "en".
    return language >= 0 && language < kLanguageCount ? codes[language] : codes[0];
}

std::uint32_t textIdHash(const std::string& id) {
    std::uint32_t h = 5381;
    // Arithmetic wraps at 32 bits. "a" gives 5381 * 33 + 97 = 177670, while a byte of 0xE9 counts
    // as -23.
    for (char c : id) h = h * 33u + static_cast<std::uint32_t>(static_cast<signed char>(c));
    return h;
}

std::vector<std::uint8_t> textIdFile(std::vector<TextIdEntry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const TextIdEntry& a, const TextIdEntry& b) { return textIdHash(a.id) < textIdHash(b.id); });
    // Sorting has put equal hashes side by side, so comparing neighbours finds every collision,
    // including an id entered twice.
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (textIdHash(entries[i].id) == textIdHash(entries[i - 1].id))
            throw std::runtime_error("text id hash collision: " + entries[i - 1].id + " / " + entries[i].id);
    BinWriter w;
    w.count(entries.size());
    for (const TextIdEntry& e : entries) w.u32le(textIdHash(e.id));
    for (const TextIdEntry& e : entries) w.u16le(e.position);
    return w.take();
}

std::vector<std::uint8_t> languageFile(const std::vector<std::string>& texts) {
    BinWriter w;
    w.u16be(static_cast<std::uint16_t>(texts.size()));
    for (const std::string& t : texts) {
        // The length includes the NUL: "Hi" is stored as 3, an empty text as 1.
        w.u16be(static_cast<std::uint16_t>(t.size() + 1));
        w.raw(t.data(), t.size()).u8(0);
    }
    return w.take();
}

std::uint16_t TextTable::add(const std::string& id, const Texts& texts) {
    const auto position = static_cast<std::uint16_t>(rows_.size());
    rows_.push_back({id, texts});
    return position;
}

std::uint16_t TextTable::add(const std::string& id, const std::string& text) {
    Texts t;
    t.fill(text);
    return add(id, t);
}

void TextTable::setAt(std::uint16_t position, const std::string& id, const Texts& texts) {
    // Grows only, so a low position never cuts off later rows. The sum is taken in size_t, where
    // 65535 + 1 does not wrap to 0.
    if (rows_.size() <= position) rows_.resize(std::size_t(position) + 1);
    rows_[position] = {id, texts};
}

std::vector<std::uint8_t> TextTable::idFile() const {
    std::vector<TextIdEntry> entries;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (!rows_[i].id.empty()) entries.push_back({rows_[i].id, static_cast<std::uint16_t>(i)});
    return textIdFile(entries);
}

std::vector<std::uint8_t> TextTable::languageFile(int language) const {
    std::vector<std::string> texts;
    for (const Row& r : rows_) texts.push_back(r.texts[static_cast<std::size_t>(language)]);
    // Qualified because the plain name would find the member function instead.
    return datakit::languageFile(texts);
}

}  // namespace datakit
