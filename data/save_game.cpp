/*
 * Keeps the progress record in memory and moves it to and from a checksummed little-endian file.
 * Out and In are mirror images: serialize writes fields in exactly the order parse reads them, so
 * a change to one needs the same change in the other. Loading passes the whole file through parse,
 * which changes the global record only when everything has been accepted. Writing goes through a
 * temporary file. The small entry helpers treat a vector as a list keyed by id and act on the
 * first match.
 */
#include "data/save_game.h"

#include <boost/crc.hpp>
#include <cstdio>
#include <cstring>

#include "data/user_data.h"
#include "platform/platform.h"

SaveGame g_saveGame;

namespace {

SaveEntry* findEntry(std::vector<SaveEntry>& list, std::int32_t id) {
    for (SaveEntry& e : list)
        if (e.id == id) return &e;
    return nullptr;
}

bool hasEntry(const std::vector<SaveEntry>& list, std::int32_t id) {
    for (const SaveEntry& e : list)
        if (e.id == id) return true;
    return false;
}

void removeEntry(std::vector<SaveEntry>& list, std::int32_t id) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->id == id) {
            // Erasing invalidates the iterator, so the function returns at once; a second entry
            // with the same id would stay.
            list.erase(it);
            return;
        }
}

std::uint32_t crc32Of(const std::uint8_t* p, std::size_t n) {
    boost::crc_32_type crc;
    crc.process_bytes(p, n);
    return crc.checksum();
}

class Out {
public:
    // Lowest byte first, whatever the host's byte order: 698 (0x2BA) becomes BA 02 00 00.
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float f) {
        std::uint32_t bits;
        // Copies the bit pattern, so a score comes back exactly as it was, without rounding.
        std::memcpy(&bits, &f, 4);
        u32(bits);
    }
    void list(const std::vector<SaveEntry>& l) {
        u32(static_cast<std::uint32_t>(l.size()));
        for (const SaveEntry& e : l) {
            i32(e.id);
            i32(e.value);
        }
    }
    std::vector<std::uint8_t> b;
};

// Thrown by In when the bytes run out; parse turns it into a false result.
struct Malformed {};

class In {
public:
    In(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
    std::uint32_t u32() {
        // at_ never passes n_, so the subtraction cannot wrap.
        if (n_ - at_ < 4) throw Malformed{};
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(p_[at_ + i]) << (8 * i);
        at_ += 4;
        return v;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32() {
        const std::uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    std::uint32_t count(std::size_t minBytes) {
        const std::uint32_t n = u32();
        // Checked before the caller allocates, so a false count cannot ask for huge memory. The
        // 64-bit product matters: 0x20000000 entries of 8 bytes would wrap to 0 in 32 bits and
        // pass.
        if (std::uint64_t(n) * minBytes > n_ - at_) throw Malformed{};
        return n;
    }
    std::vector<SaveEntry> list() {
        // An entry is two 4-byte fields, hence 8.
        std::vector<SaveEntry> l(count(8));
        for (SaveEntry& e : l) {
            e.id = i32();
            e.value = i32();
        }
        return l;
    }

private:
    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t at_ = 0;
};

}  // namespace

void SaveGame::addCount(std::int32_t id, std::int32_t delta) {
    if (SaveEntry* e = findEntry(counts_, id)) e->value += delta;
    else counts_.push_back({id, delta});
}

std::int32_t SaveGame::getCount(std::int32_t id) const {
    for (const SaveEntry& e : counts_)
        if (e.id == id) return e.value;
    return 0;
}

bool SaveGame::isLevelUnlocked(std::int32_t id) const { return hasEntry(unlockedLevels_, id); }
bool SaveGame::isUnlockPending(std::int32_t id) const { return hasEntry(pendingUnlocks_, id); }
void SaveGame::clearUnlockPending(std::int32_t id) { removeEntry(pendingUnlocks_, id); }
bool SaveGame::isInTeam(std::int32_t id) const { return hasEntry(team_, id); }

void SaveGame::addToTeam(std::int32_t id) {
    if (!isInTeam(id)) team_.push_back({id, 1});
}

void SaveGame::removeFromTeam(std::int32_t id) { removeEntry(team_, id); }

std::vector<float> SaveGame::getLevelScores(std::int32_t levelId) const {
    for (const LevelScoreEntry& e : levelScores_)
        if (e.levelId == levelId) return e.scores;
    return {};
}

void SaveGame::setLevelScores(std::int32_t levelId, const std::vector<float>& scores) {
    for (LevelScoreEntry& e : levelScores_)
        if (e.levelId == levelId) {
            e.scores = scores;
            return;
        }
    levelScores_.push_back({levelId, scores});
}

void SaveGame::setLevelScore(std::int32_t levelId, std::uint32_t n, float value) {
    for (LevelScoreEntry& e : levelScores_)
        if (e.levelId == levelId) {
            // An index past the end is ignored; the list grows only through setLevelScores.
            if (n < e.scores.size()) e.scores[n] = value;
            return;
        }
}

// A record straight after clearSaveGame takes 128 bytes: 16 of header, 28 for three counts, 4 for
// no unlocked levels, 28 for a team of three, 4 for no scores, 44 for the tutorials and 4 for the
// checksum.
std::vector<std::uint8_t> SaveGame::serialize() const {
    Out o;
    o.u32(version_);
    o.i32(doorOpened_);
    o.i32(treeScrollX_);
    o.i32(treeScrollY_);
    // The lists exist only in the current layout; with another version number the tutorial flags
    // follow the header directly, as parse expects.
    if (version_ == kVersion) {
        o.list(counts_);
        o.list(unlockedLevels_);
        o.list(team_);
        o.u32(static_cast<std::uint32_t>(levelScores_.size()));
        for (const LevelScoreEntry& e : levelScores_) {
            o.i32(e.levelId);
            o.u32(static_cast<std::uint32_t>(e.scores.size()));
            for (float f : e.scores) o.f32(f);
        }
    }
    for (std::int32_t t : tutorialSeen_) o.i32(t);
    // The checksum is computed before its own bytes are appended, so it covers everything in front
    // of it.
    o.u32(crc32Of(o.b.data(), o.b.size()));
    return o.b;
}

bool SaveGame::parse(const std::uint8_t* bytes, std::size_t size, SaveGame& out) {
    // Fewer than 4 bytes cannot hold the checksum, and size - 4 would wrap.
    if (!bytes || size < 4) return false;
    const std::size_t body = size - 4;
    const std::uint32_t stored = std::uint32_t(bytes[body]) | std::uint32_t(bytes[body + 1]) << 8 |
                                 std::uint32_t(bytes[body + 2]) << 16 | std::uint32_t(bytes[body + 3]) << 24;
    if (crc32Of(bytes, body) != stored) return false;
    // Starts from a copy of out: fields the file lacks, such as pendingUnlocks_ or the lists of
    // another version, keep their present values, and a failure midway leaves out alone.
    SaveGame s = out;
    try {
        In in(bytes, body);
        const std::uint32_t version = in.u32();
        s.doorOpened_ = in.i32();
        s.treeScrollX_ = in.i32();
        s.treeScrollY_ = in.i32();
        if (version == kVersion) {
            s.counts_ = in.list();
            s.unlockedLevels_ = in.list();
            s.team_ = in.list();
            // The smallest level entry is 8 bytes, an id and a score count of 0.
            s.levelScores_.assign(in.count(8), LevelScoreEntry{});
            for (LevelScoreEntry& e : s.levelScores_) {
                e.levelId = in.i32();
                e.scores.resize(in.count(4));
                for (float& f : e.scores) f = in.f32();
            }
        }
        for (std::int32_t& t : s.tutorialSeen_) t = in.i32();
    } catch (const Malformed&) {
        return false;
    }
    // Having a file means the player is not new. The version is raised too, so the next write
    // includes the lists.
    s.newPlayer_ = 0;
    s.version_ = kVersion;
    out = std::move(s);
    return true;
}

// Leaves unlocked levels, pending unlocks and level scores as they are; clearSaveGame empties
// those by assigning a fresh record first.
void resetSaveGame() {
    SaveGame& s = g_saveGame;
    s.treeScrollX_ = 698;
    s.treeScrollY_ = -256;
    s.counts_ = {{0, 0}, {1, 0}, {2, 0}};
    s.team_ = {{6, 1}, {4, 1}, {2, 1}};
    s.newPlayer_ = 1;
    for (std::int32_t& t : s.tutorialSeen_) t = 0;
    s.doorOpened_ = 0;
}

std::string saveGameFilePath() {
    char name[32];
    std::snprintf(name, sizeof name, "savegame_%d.bin", 0);
    return saveFolder() + name;
}

// Sets no defaults itself: when the file is absent or rejected, g_saveGame keeps what it held, so
// resetSaveGame has to run earlier if the reset values are wanted.
void loadSaveGame() {
    const std::string path = saveGameFilePath();
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes)) return;  // absent or not read: neither trusted nor deleted
    if (SaveGame::parse(bytes.data(), bytes.size(), g_saveGame)) return;
    platform::current().messageBox("Save file is corrupt; deleting", "Dialog");
    std::remove(path.c_str());
}

void writeSaveGame() {
    // Cleared even if the write then fails; the flag is not part of the file.
    g_saveGame.newPlayer_ = 0;
    const std::string path = saveGameFilePath();
    if (!writeFileAtomically(path, g_saveGame.serialize()))
        std::printf("Can't write savegame file: %s\n", path.c_str());
}

void clearSaveGame() {
    g_saveGame = SaveGame();
    resetSaveGame();
}
