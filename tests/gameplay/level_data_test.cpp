// The level data files: each layout byte by byte, writer round trips, cuts and the checks.
#include "gameplay/level_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/datakit/bin_writer.h"
#include "tools/datakit/level_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

template <class Fn>
std::string thrown(Fn fn) {
    try {
        fn();
    } catch (const char* s) {
        return s;
    }
    return "<none>";
}

// Runs one reader over a byte vector and returns its error text. The record type is deduced from
// the reader, so the same helper serves all five formats. The end position is stored even after a
// failure, since the throw has been caught by then.
template <class Out>
std::string readWith(void (*reader)(Out&, FS::Reader&), const Bytes& b, Out& out, std::uint32_t* endAt = nullptr) {
    FS::ReaderBuffer r(b.data(), static_cast<std::uint32_t>(b.size()), false);
    std::string e = thrown([&] { reader(out, r); });
    if (endAt) *endAt = r.tell();
    return e;
}

TEST(LevelList, ReadsTheLayoutExactly) {
    datakit::BinWriter w;
    w.count(2);
    // level 0: one part, one group
    w.count(1).i32(-5).paddedString("").paddedString("ab.bin").paddedString("abcd");
    // The order is kind, spread and minimum delay; the fourth number is checked by no expectation
    // but must be consumed, or the name after it would be misread.
    w.count(1).i32(2).i32(300).i32(100).i32(0);
    w.paddedString("L").paddedString("title.png");
    // level 1: nothing but names
    w.count(0).count(0).paddedString("").paddedString("");
    const Bytes b = w.take();
    // The sizes fit a 4-byte length, then the text with one to four fill bytes up to a multiple of
    // 4: "" takes 8, "ab.bin" and "abcd" take 12 and "title.png" takes 16. Text whose length is
    // already a multiple of 4 still gets four more bytes. The total is 112.
    ASSERT_EQ(b.size(), 4u + (4 + 4 + 8 + 12 + 12) + (4 + 16) + 8 + 16 + (4 + 4 + 8 + 8));
    TArray<LevelRecord> levels;
    std::uint32_t end = 0;
    ASSERT_EQ(readWith(readLevelList, b, levels, &end), "<none>");
    // Ending exactly at the last byte proves that nothing was left unread, which the field checks
    // alone would miss.
    EXPECT_EQ(end, b.size());
    ASSERT_EQ(levels.size(), 2u);
    ASSERT_EQ(levels[0].parts.size(), 1u);
    EXPECT_EQ(levels[0].parts[0].reserved, -5);
    EXPECT_EQ(levels[0].parts[0].sceneFile, "");
    EXPECT_EQ(levels[0].parts[0].ballFile, "ab.bin");
    EXPECT_EQ(levels[0].parts[0].twoPlayerBallFile, "abcd");
    ASSERT_EQ(levels[0].groups.size(), 1u);
    EXPECT_EQ(levels[0].groups[0].kind, 2);
    EXPECT_EQ(levels[0].groups[0].spread, 300);
    EXPECT_EQ(levels[0].groups[0].minimumDelay, 100);
    EXPECT_EQ(levels[0].name, "L");
    EXPECT_EQ(levels[0].image, "title.png");
    EXPECT_TRUE(levels[1].parts.empty());
    EXPECT_TRUE(levels[1].groups.empty());
}

TEST(PartScene, ReadsTheLayoutExactly) {
    datakit::BinWriter w;
    w.paddedString("bg0").paddedString("").paddedString("bg2.png");
    w.count(1);
    // In order: x, y, three values that only hold their place, indicator rotation, rotation and
    // the automatic flag. A reader that took one field too few or too many would shift the 45 and
    // the 180.
    const std::int16_t fields[] = {100, -20, 9, 9, 9, 45, 180, 1};
    // The cast keeps the bit pattern, so -20 is written as 0xFFEC and must come back with its
    // sign.
    for (std::int16_t f : fields) w.u16le(static_cast<std::uint16_t>(f));
    // A 32-bit picture number, then z and the indicator's x and y. The closing 0xFFFF is not
    // compared, but it belongs to the record and counts towards the end position.
    w.i32(13).u16le(500).u16le(static_cast<std::uint16_t>(-7)).u16le(8).u16le(0xFFFF);
    const Bytes b = w.take();
    PartSceneRecord scene;
    std::uint32_t end = 0;
    ASSERT_EQ(readWith(readPartScene, b, scene, &end), "<none>");
    EXPECT_EQ(end, b.size());
    EXPECT_EQ(scene.backgrounds[0], "bg0");
    EXPECT_EQ(scene.backgrounds[2], "bg2.png");
    ASSERT_EQ(scene.placements.size(), 1u);
    const ButtonPlacementRecord& p = scene.placements[0];
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, -20);
    EXPECT_EQ(p.indicatorRotation, 45);
    EXPECT_EQ(p.rotation, 180);
    EXPECT_EQ(p.automatic, 1);
    EXPECT_EQ(p.picture, 13);
    EXPECT_EQ(p.z, 500);
    EXPECT_EQ(p.indicatorX, -7);
    EXPECT_EQ(p.indicatorY, 8);
}

TEST(BallFile, ReadsTheLayoutExactly) {
    datakit::BinWriter w;
    w.u16le(250).u16le(100);
    // The 0xAAAA between the track number and the name is filler that the reader has to step over.
    w.count(1).u16le(3).u16le(0xAAAA).paddedString("t");
    w.count(1).u16le(0);
    // Eight different numbers, 10 to 17, so that a swapped or shifted button slot is noticed.
    for (int i = 0; i < 8; ++i) w.u16le(static_cast<std::uint16_t>(i + 10));
    w.u16le(0);
    // Only slot 3 has a name, so checking slots 3 and 4 shows that an empty voice still takes its
    // place in the file.
    for (int i = 0; i < 8; ++i) w.paddedString(i == 3 ? "drum.wav" : "");
    w.u16le(2).u16le(0);
    w.count(2);
    // A beat value packs the time in the low 16 bits and the index in the high 16: 0x000301F4 is
    // index 3 at 500 ms. The high half is signed, so 0xFFFF gives -1.
    w.u16le(1).u16le(static_cast<std::uint16_t>(-40)).count(2).u32le(0x000301F4).u32le(0xFFFF0000);
    // The reader accepts a list without values; refusing it is left to checkBallFile.
    w.u16le(0).u16le(0).count(0);
    const Bytes b = w.take();
    BallFileRecord balls;
    std::uint32_t end = 0;
    ASSERT_EQ(readWith(readBallFile, b, balls, &end), "<none>");
    EXPECT_EQ(end, b.size());
    EXPECT_EQ(balls.pulsePeriod, 250);
    EXPECT_EQ(balls.target, 100);
    ASSERT_EQ(balls.tracks.size(), 1u);
    EXPECT_EQ(balls.tracks[0].trackNumber, 3);
    EXPECT_EQ(balls.tracks[0].name, "t");
    ASSERT_EQ(balls.tracks[0].steps.size(), 1u);
    const TrackStepRecord& s = balls.tracks[0].steps[0];
    EXPECT_EQ(s.beatList, 0);
    EXPECT_EQ(s.buttons[0], 10);
    EXPECT_EQ(s.buttons[7], 17);
    EXPECT_EQ(s.voices[3], "drum.wav");
    EXPECT_EQ(s.voices[4], "");
    EXPECT_EQ(s.noteFlag, 2);
    ASSERT_EQ(balls.beatLists.size(), 2u);
    EXPECT_EQ(balls.beatLists[0].first, 1);
    EXPECT_EQ(balls.beatLists[0].wrapOffset, -40);
    EXPECT_EQ(beatTime(balls.beatLists[0].values[0]), 500);
    EXPECT_EQ(beatIndex(balls.beatLists[0].values[0]), 3);
    EXPECT_EQ(beatIndex(balls.beatLists[0].values[1]), -1);
    EXPECT_TRUE(balls.beatLists[1].values.empty());
}

TEST(CreatureAndButterflyLists, ReadTheLayoutExactly) {
    datakit::BinWriter w;
    // The costs are pairs of counter and amount, here (0, 10) and (2, 5). The colour has its top
    // bit set to show that it stays unsigned.
    w.count(2).i32(7).paddedString("wob07").u32le(0x80FF0010).count(2).i32(0).i32(10).i32(2).i32(5);
    w.i32(8).paddedString("w").u32le(1).count(0);
    Bytes b = w.take();
    TArray<WobblomRecord> creatures;
    std::uint32_t end = 0;
    ASSERT_EQ(readWith(readWobblomList, b, creatures, &end), "<none>");
    EXPECT_EQ(end, b.size());
    ASSERT_EQ(creatures.size(), 2u);
    EXPECT_EQ(creatures[0].id, 7);
    EXPECT_EQ(creatures[0].name, "wob07");
    EXPECT_EQ(creatures[0].colour, 0x80FF0010u);
    ASSERT_EQ(creatures[0].costs.size(), 2u);
    EXPECT_EQ(creatures[0].costs[1].counter, 2);
    EXPECT_EQ(creatures[0].costs[1].amount, 5);
    EXPECT_TRUE(creatures[1].costs.empty());

    datakit::BinWriter k;
    // The leading 0 is not compared, but skipping it wrongly would spoil the name behind it.
    k.count(1).i32(0).paddedString("butterfly01.bin").u32le(0x11223344).u32le(0x55667788);
    b = k.take();
    TArray<ButterflyKindRecord> kinds;
    ASSERT_EQ(readWith(readButterflyKinds, b, kinds, &end), "<none>");
    EXPECT_EQ(end, b.size());
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0].modelFile, "butterfly01.bin");
    EXPECT_EQ(kinds[0].trailStartColour, 0x11223344u);
    EXPECT_EQ(kinds[0].trailEndColour, 0x55667788u);
}

// Writer fixtures shared by the round trips and the cuts.
datakit::BallFileSpec ballSpec() {
    // This must pass checkBallFile with four placements, because the refusal cases each break one
    // thing in it. Every step uses beat list 1, whose indices 0 and 1 select buttons 0 and 1.
    datakit::BallFileSpec b;
    b.pulsePeriod = 500;
    b.target = 40;
    datakit::StepSpec s;
    s.beatList = 1;
    s.buttons = {0, 1, 2, 3, 0, 1, 2, 3};
    s.voices[1] = "a.wav";
    s.noteFlag = 1;
    b.tracks = {{1, "one", {s, s}}, {2, "two", {s}}};
    b.beatLists = {{0, 0, {{0, 0}}}, {0, 1000, {{0, 0}, {500, 1}}}};
    return b;
}

std::vector<datakit::LevelSpec> levelSpecs() {
    // Level 0 has two parts and one group of each kind from 0 to 2, and has to pass checkLevel.
    // Level 1 is empty except for its image name.
    return {{{{0, "s0.bin", "b0.bin", ""}, {0, "r.bin", "b1.bin", "mp.bin"}},
             {{0, 10, 20, 0}, {1, 30, 40, 0}, {2, 50, 60, 0}},
             "first",
             "t0.png"},
            {{}, {}, "", "abc"}};  // no padding at the end: every cut loses bytes
}

datakit::PartSceneSpec sceneSpec() {
    datakit::PartSceneSpec s;
    s.backgrounds = {"a", "bb", "ccc"};
    // Four placements match the button numbers 0 to 3 in ballSpec; x and the picture number depend
    // on i, so the order can be checked.
    for (int i = 0; i < 4; ++i) s.placements.push_back({static_cast<std::int16_t>(100 * i), 300, 0, 0, 0, i, 10, 0, 0});
    return s;
}

TEST(LevelWriters, OutputReadsBackEqualAndRereadingDiscards) {
    BallFileRecord balls;
    ASSERT_EQ(readWith(readBallFile, datakit::encodeBallFile(ballSpec()), balls), "<none>");
    EXPECT_EQ(balls.pulsePeriod, 500);
    ASSERT_EQ(balls.tracks.size(), 2u);
    EXPECT_EQ(balls.tracks[0].steps.size(), 2u);
    EXPECT_EQ(balls.tracks[0].steps[1].voices[1], "a.wav");
    EXPECT_EQ(balls.tracks[1].name, "two");
    EXPECT_EQ(balls.beatLists[1].wrapOffset, 1000);
    // Index 1 in the high half and 500, or 0x1F4, in the low half.
    EXPECT_EQ(balls.beatLists[1].values[1], 0x000101F4u);
    datakit::BallFileSpec small;
    small.tracks = {{0, "", {}}};
    // Reads into the record that still holds two tracks and two beat lists. A reader that appended
    // instead of replacing would leave more than one track.
    ASSERT_EQ(readWith(readBallFile, datakit::encodeBallFile(small), balls), "<none>");
    ASSERT_EQ(balls.tracks.size(), 1u);
    EXPECT_TRUE(balls.tracks[0].steps.empty());
    EXPECT_TRUE(balls.beatLists.empty());

    TArray<LevelRecord> levels;
    ASSERT_EQ(readWith(readLevelList, datakit::encodeLevelList(levelSpecs()), levels), "<none>");
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].parts[1].twoPlayerBallFile, "mp.bin");
    EXPECT_EQ(levels[0].groups[2].minimumDelay, 60);
    EXPECT_EQ(levels[0].image, "t0.png");
    // The same for an empty list: the two levels read before must be gone.
    ASSERT_EQ(readWith(readLevelList, datakit::encodeLevelList({}), levels), "<none>");
    EXPECT_TRUE(levels.empty());

    PartSceneRecord scene;
    ASSERT_EQ(readWith(readPartScene, datakit::encodePartScene(sceneSpec()), scene), "<none>");
    ASSERT_EQ(scene.placements.size(), 4u);
    EXPECT_EQ(scene.placements[3].x, 300);
    EXPECT_EQ(scene.placements[3].picture, 3);
    EXPECT_EQ(scene.backgrounds[2], "ccc");

    TArray<WobblomRecord> creatures;
    ASSERT_EQ(readWith(readWobblomList, datakit::encodeWobblomList({{4, "wob", 0xFF00FF00, {{1, 3}}}}), creatures),
              "<none>");
    EXPECT_EQ(creatures[0].costs[0].amount, 3);
    TArray<ButterflyKindRecord> kinds;
    ASSERT_EQ(readWith(readButterflyKinds, datakit::encodeButterflyKinds({{0, "b1", 1, 2}, {0, "b2", 3, 4}}), kinds),
              "<none>");
    EXPECT_EQ(kinds[1].trailEndColour, 4u);
}

TEST(LevelWriters, EveryCutIsRefused) {
    // Each entry reads into a fresh record, so no cut can profit from data left by an earlier
    // read. The order must match the array of encoded files below, as both are walked with one
    // index.
    const std::vector<std::pair<const char*, std::function<std::string(const Bytes&)>>> files = {
        {"levels", [](const Bytes& b) { TArray<LevelRecord> o; return readWith(readLevelList, b, o); }},
        {"scene", [](const Bytes& b) { PartSceneRecord o; return readWith(readPartScene, b, o); }},
        {"balls", [](const Bytes& b) { BallFileRecord o; return readWith(readBallFile, b, o); }},
        {"wobbloms", [](const Bytes& b) { TArray<WobblomRecord> o; return readWith(readWobblomList, b, o); }},
        {"butterflies", [](const Bytes& b) { TArray<ButterflyKindRecord> o; return readWith(readButterflyKinds, b, o); }},
    };
    const Bytes whole[] = {datakit::encodeLevelList(levelSpecs()), datakit::encodePartScene(sceneSpec()),
                           datakit::encodeBallFile(ballSpec()),
                           datakit::encodeWobblomList({{4, "wob", 1, {{1, 3}}}, {5, "w", 1, {}}}),
                           datakit::encodeButterflyKinds({{0, "b1", 1, 2}, {0, "b2", 3, 4}})};
    for (std::size_t f = 0; f < files.size(); ++f) {
        // The whole file has to be accepted first, otherwise the refusals below would prove
        // nothing about the cuts.
        ASSERT_EQ(files[f].second(whole[f]), "<none>") << files[f].first;
        // Goes from an empty file up to one byte short of the whole. Any error text counts, since
        // the message may depend on where the cut falls.
        for (std::size_t n = 0; n < whole[f].size(); ++n) {
            const Bytes cut(whole[f].begin(), whole[f].begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_NE(files[f].second(cut), "<none>") << files[f].first << " cut at " << n;
        }
    }
}

TEST(LevelReaders, CountsBeyondTheFileAreInvalid) {
    datakit::BinWriter w;
    // Announces 1000 levels with only four bytes left, so the count itself must be refused.
    w.u32le(1000).count(0);
    TArray<LevelRecord> levels;
    EXPECT_EQ(readWith(readLevelList, w.take(), levels), "Invalid Data");
    datakit::BinWriter s;
    // A placement takes 28 bytes, so two need 56. The 30 supplied are enough for one, which
    // catches a check that ignores the count.
    s.paddedString("").paddedString("").paddedString("").u32le(2).raw(Bytes(30, 0));
    PartSceneRecord scene;
    EXPECT_EQ(readWith(readPartScene, s.take(), scene), "Invalid Data");
}

TEST(LevelChecks, RefuseWhatCannotBePlayed) {
    TArray<LevelRecord> levels;
    ASSERT_EQ(readWith(readLevelList, datakit::encodeLevelList(levelSpecs()), levels), "<none>");
    // The unchanged records must pass, so that each refusal below can be put down to the one thing
    // its case alters.
    EXPECT_EQ(thrown([&] { checkLevel(levels, 0); }), "<none>");
    PartSceneRecord scene;
    readWith(readPartScene, datakit::encodePartScene(sceneSpec()), scene);
    BallFileRecord balls;
    readWith(readBallFile, datakit::encodeBallFile(ballSpec()), balls);
    // The 4 is the number of placements and the flag selects the two player rules.
    EXPECT_EQ(thrown([&] { checkBallFile(balls, 4, false); }), "<none>");

    struct Case {
        const char* what;
        std::function<void()> check;
    };
    // The lambdas run later, in the loop, and share the records by reference, so those that alter
    // one work on a copy. Many cases sit just past a limit: picture 14, index 8 for eight button
    // slots, beat list 2 of two. The button cases alter slots 0 and 1 because beat list 1 selects
    // those. In the two player case, button 3 becomes placement 7 for player two, which six
    // placements do not have.
    const std::vector<Case> cases = {
        {"level id -1", [&] { checkLevel(levels, -1); }},
        {"level id past the list", [&] { checkLevel(levels, 2); }},
        {"one part", [&] { auto l = levels; l[0].parts.resize(1); checkLevel(l, 0); }},
        {"group kind 3", [&] { auto l = levels; l[0].groups[1].kind = 3; checkLevel(l, 0); }},
        {"group kind -1", [&] { auto l = levels; l[0].groups[1].kind = -1; checkLevel(l, 0); }},
        {"spread above 2^28", [&] { auto l = levels; l[0].groups[0].spread = kMaxSpawnMs + 1; checkLevel(l, 0); }},
        {"delay below -2^28", [&] { auto l = levels; l[0].groups[0].minimumDelay = -kMaxSpawnMs - 1; checkLevel(l, 0); }},
        {"two butterfly kinds", [&] { TArray<ButterflyKindRecord> k; k.resize(2); checkButterflyKinds(k); }},
        {"no creature", [&] { checkWobblomList(TArray<WobblomRecord>()); }},
        {"pad picture 14", [&] { auto s = scene; s.placements[0].picture = 14; checkPartScene(s); }},
        {"pad picture -1", [&] { auto s = scene; s.placements[0].picture = -1; checkPartScene(s); }},
        {"track without steps", [&] { auto b = balls; b.tracks[1].steps.clear(); checkBallFile(b, 4, false); }},
        {"beat list past the lists", [&] { auto b = balls; b.tracks[0].steps[0].beatList = 2; checkBallFile(b, 4, false); }},
        {"negative beat list", [&] { auto b = balls; b.tracks[0].steps[0].beatList = -1; checkBallFile(b, 4, false); }},
        {"empty beat list", [&] { auto b = balls; b.beatLists[1].values.clear(); checkBallFile(b, 4, false); }},
        {"beat k 8", [&] { auto b = balls; b.beatLists[1].values[0] = 0x00080000; checkBallFile(b, 4, false); }},
        {"beat k -1", [&] { auto b = balls; b.beatLists[1].values[0] = 0xFFFF0000; checkBallFile(b, 4, false); }},
        {"button past the placements", [&] { auto b = balls; b.tracks[0].steps[0].buttons[1] = 4; checkBallFile(b, 4, false); }},
        {"negative button", [&] { auto b = balls; b.tracks[0].steps[0].buttons[0] = -1; checkBallFile(b, 4, false); }},
        {"player two past the placements",
         [&] { auto b = balls; b.beatLists[1].values[1] = 0x00030000; checkBallFile(b, 6, true); }},
    };
    for (const Case& c : cases) EXPECT_EQ(thrown(c.check), "Invalid Data") << c.what;
    // button 3 selected: player one's in 6 placements, player two's on 7 of 8
    auto b = balls;
    // Index 3 at time 0 now selects button slot 3, which holds button 3.
    b.beatLists[1].values[1] = 0x00030000;
    EXPECT_EQ(thrown([&] { checkBallFile(b, 6, false); }), "<none>");
    // Player two's buttons lie four further on, so 3 becomes 7, the last of eight placements.
    EXPECT_EQ(thrown([&] { checkBallFile(b, 8, true); }), "<none>");
    // an unselected button slot may hold anything
    b.tracks[0].steps[0].buttons[7] = 99;
    EXPECT_EQ(thrown([&] { checkBallFile(b, 4, false); }), "<none>");
    TArray<ButterflyKindRecord> three;
    // Three kinds pass where two were refused above.
    three.resize(3);
    EXPECT_EQ(thrown([&] { checkButterflyKinds(three); }), "<none>");
}

}  // namespace
