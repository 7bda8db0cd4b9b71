// The sample levels as the game reads them from the built archive pass every check a level
// must pass to be played, in both modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/archive.h"
#include "data/reader.h"
#include "gameplay/level_data.h"
#include "tools/datakit/zip_writer.h"

namespace {

// Prefix for the names below: the level list, the scene files and the ball files are all looked up
// under this archive folder.
const char* const kXmlBin = "game/data/compress/xml_bin/";

// The record starts default-made and read fills it from the open file, so one helper serves scenes
// and ball files alike. Whatever read throws passes through here to the caller's ASSERT_NO_THROW.
template <class Record, class Read>
Record readFile(const std::string& name, Read read) {
    FS::ReaderFile r((kXmlBin + name).c_str());
    Record out;
    read(out, r);
    return out;
}

class SampleLevels : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::uint8_t> image;
        // Stops the set-up with the path in the message when the archive can't be read, so that no
        // empty image is installed.
        ASSERT_TRUE(datakit::readWholeFile(WOB_SAMPLE_ARCHIVE, image)) << WOB_SAMPLE_ARCHIVE;
        useArchiveImage(std::move(image));
    }
    void TearDown() override {
        closeArchive();
        freeLoadedFile();
    }
};

TEST_F(SampleLevels, EveryPartOfBothLevelsLoadsAndPassesTheChecksInBothModes) {
    TArray<LevelRecord> levels;
    {
        FS::ReaderFile r((std::string(kXmlBin) + "levels.bin").c_str());
        readLevelList(levels, r);
    }
    ASSERT_GE(levels.size(), 2u);
    // Indexed by level id: level 0 has two play parts and level 1 has three, each with the results
    // part last.
    const unsigned wantParts[] = {3, 4};  // play parts and the results part
    for (std::int32_t id = 0; id < 2; ++id) {
        SCOPED_TRACE(id);
        const LevelRecord& level = levels[static_cast<std::uint32_t>(id)];
        EXPECT_NO_THROW(checkLevel(levels, id));
        EXPECT_EQ(level.parts.size(), wantParts[id]);
        EXPECT_GE(level.groups.size(), 3u);
        for (std::uint32_t p = 0; p < level.parts.size(); ++p) {
            const LevelPartRecord& part = level.parts[p];
            for (bool two : {false, true}) {
                SCOPED_TRACE(part.sceneFile + (two ? " two players" : ""));
                PartSceneRecord scene;
                BallFileRecord balls;
                // Two-player scenes share the one-player file name behind a prefix, so each part
                // needs both files in the archive.
                ASSERT_NO_THROW(scene = readFile<PartSceneRecord>((two ? "multiplayer_" : "") + part.sceneFile,
                                                                  readPartScene));
                // Only a part that names its own two-player ball file uses it; an empty name falls
                // back to the one-player file. The last check of this test makes sure that one
                // part really takes the first branch.
                const std::string& ballName =
                    two && !part.twoPlayerBallFile.empty() ? part.twoPlayerBallFile : part.ballFile;
                ASSERT_NO_THROW(balls = readFile<BallFileRecord>(ballName, readBallFile));
                EXPECT_NO_THROW(checkPartScene(scene));
                // The ball file is checked against the placement count of the scene read for the
                // same mode, so the two must be loaded as a pair.
                EXPECT_NO_THROW(checkBallFile(balls, scene.placements.size(), two));
                EXPECT_GT(balls.pulsePeriod, 0);
                // The results part is the last one, for example p = 2 of the 3 parts of level 0.
                if (p + 1 == level.parts.size()) {
                    EXPECT_EQ(balls.target, 100);
                }
            }
        }
    }
    EXPECT_FALSE(levels[1].parts[1].twoPlayerBallFile.empty());
}

}  // namespace

#include <SFML/Audio/Music.hpp>

#include "data/clock_and_input.h"
#include "data/save_game.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "gameplay/ball.h"
#include "gameplay/ball_director.h"
#include "gameplay/level_director.h"
#include "render/sound_manager.h"
#include "support/play_fixture.h"
#include "support/screen_services.h"

namespace {

class SampleMusic : public gameplaytest::ScreenServices {};

// Each part's song is a one-bar loop that the music track restarts: every restart falls on
// a bar start of the judged tracks, and from the first on, every bar start restarts it.
TEST_F(SampleMusic, TheSongRestartsOnTheJudgedTracksBarStarts) {
    testsupport::installSampleLevels();
    for (int levelId = 0; levelId < 2; ++levelId) {
        // Counts play parts only, one fewer than the level's parts, because the results part is
        // left out.
        for (int part = 0; part < (levelId == 0 ? 2 : 3); ++part) {
            SCOPED_TRACE("level " + std::to_string(levelId) + " part " + std::to_string(part));
            g_saveGame = SaveGame();
            resetSaveGame();
            seedRandomFloat(3);
            LevelDirector d(0);
            // The phases run in rising order up to and including the last; only then is a part
            // picked and its director asked for.
            for (int phase = 0; phase <= LevelDirector::kLastLoadPhase; ++phase) d.loadStage(levelId, phase);
            d.currentPart_ = part;
            BallDirector& b = *d.currentDirector();
            ASSERT_GE(b.balls_.size(), 2u);
            const Ball& judged = *b.balls_[1];  // the first judged track: its beat 0 opens the bar
            std::vector<std::uint32_t> barStarts, restarts;
            int lastBeat = judged.beat_;
            // 3000 ticks of 4 ms cover 12 seconds of play for each part.
            for (int n = 0; n < 3000; ++n) {
                g_gameTime += 4;
                d.update();
                // The step of beat_ from 0 to 1 marks the tick on which the bar opened. It is seen
                // after update(), at the same g_gameTime as a restart in that tick, so the two
                // lists can be compared exactly.
                if (lastBeat == 0 && judged.beat_ == 1) barStarts.push_back(g_gameTime);
                lastBeat = judged.beat_;
                if (g_contextManager->music_ && g_contextManager->music_->getStatus() == sf::SoundSource::Playing) {
                    restarts.push_back(g_gameTime);
                    // Stopping the song makes the next restart visible. Left playing, it would be
                    // recorded again on every tick.
                    g_contextManager->music_->stop();
                }
            }
            // Also guards the front() calls below, which need a restart to exist.
            ASSERT_GE(restarts.size(), 4u);
            std::vector<std::uint32_t> fromFirst;
            for (std::uint32_t t : barStarts)
                if (t >= restarts.front()) fromFirst.push_back(t);
            EXPECT_EQ(restarts, fromFirst);
            // The song may miss the very first bar start but must be running by the second.
            EXPECT_LE(restarts.front(), barStarts.size() > 1 ? barStarts[1] : barStarts.front());
        }
    }
    closeArchive();
}

}  // namespace
