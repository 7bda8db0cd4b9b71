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

const char* const kXmlBin = "game/data/compress/xml_bin/";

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
                ASSERT_NO_THROW(scene = readFile<PartSceneRecord>((two ? "multiplayer_" : "") + part.sceneFile,
                                                                  readPartScene));
                const std::string& ballName =
                    two && !part.twoPlayerBallFile.empty() ? part.twoPlayerBallFile : part.ballFile;
                ASSERT_NO_THROW(balls = readFile<BallFileRecord>(ballName, readBallFile));
                EXPECT_NO_THROW(checkPartScene(scene));
                EXPECT_NO_THROW(checkBallFile(balls, scene.placements.size(), two));
                EXPECT_GT(balls.pulsePeriod, 0);
                if (p + 1 == level.parts.size()) {
                    EXPECT_EQ(balls.target, 100);
                }
            }
        }
    }
    EXPECT_FALSE(levels[1].parts[1].twoPlayerBallFile.empty());
}

}  // namespace
