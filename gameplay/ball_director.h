#pragma once
// Runs one part of a level: builds its drum pads and creatures, walks every creature through
// the steps and beat lists of its track, and sums what the pads judge into the part's score.
#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/level_data.h"
#include "render/sound.h"
#include "render/vector3.h"

class Ball;
class hudArrow;
class SoundButton;

struct PadPicture {
    int left, right, top, bottom;
};
// Pad rectangles of the HUD atlas, by a placement's picture field.
extern const PadPicture kPadPictures[kPadPictureCount];

class BallDirector {
public:
    explicit BallDirector(int mode);
    virtual ~BallDirector();
    BallDirector(const BallDirector&) = delete;
    BallDirector& operator=(const BallDirector&) = delete;

    // Builds the part; the records must outlive the director. Throws "Invalid Data" for
    // files that cannot be played, before anything is built.
    void setupPart(const PartSceneRecord& scene, const BallFileRecord& balls, std::int32_t startDelay,
                   std::int32_t partIndex, std::int32_t levelId);
    void update();
    void draw();
    void enableButtonKeys(bool enable, bool stopVoices);
    void stopAll();
    void pauseSounds();
    void resumeSounds();
    bool ballNear(const Vector3& point);

    struct NextBeat {
        std::int32_t beat = 0;
        std::int32_t step = 0;
        std::int32_t time = 0;
        std::int32_t index = 0;
        bool hasPrevious = false;
        std::int32_t previous = 0;
    };
    NextBeat nextBeat(std::int32_t track, std::int32_t beat, std::int32_t step) const;
    // Beat times as the tick can reach them: lowered to a multiple of the tick, 0 to the tick become 1.
    static std::int32_t snapToTick(std::int32_t time);

    std::vector<Ball*> balls_;
    std::vector<hudArrow*> arrows_;
    std::vector<SoundButton*> pads_;
    const PartSceneRecord* scene_ = nullptr;
    const BallFileRecord* ballFile_ = nullptr;
    std::int32_t total_ = 0;
    std::int32_t playerScores_[2] = {0, 0};
    std::int32_t hits_ = 0;
    std::int32_t misses_ = 0;
    std::int32_t target_ = 0;
    std::uint8_t finished_ = 0;
    std::uint8_t go_ = 0;
    std::uint8_t electricActive_ = 0;
    std::int32_t mode_ = 0;  // 1: two players
    std::int32_t playerTwoOffset_ = 0;
    std::int32_t playerTwoFlag_ = 0;
    std::vector<Sound> voiceSounds_;
    Sound electricSound_;

private:
    void clear();
    void advanceBalls();
    std::int32_t trackOf(std::size_t ball) const;
    bool secondHalf(std::size_t ball) const { return mode_ == 1 && ball >= ballFile_->tracks.size(); }
    std::int32_t stepButton(const TrackStepRecord& s, int k) const;
    Vector3 buttonPlacement(const TrackStepRecord& s, int k) const;
    const ButtonPlacementRecord& placement(std::int32_t index) const;
};
