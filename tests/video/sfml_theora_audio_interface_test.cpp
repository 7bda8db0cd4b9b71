#include "video/sfml_theora_audio_interface.h"
#include "video/sfml_theora_audio_interface_factory.h"

#include <gtest/gtest.h>

#include <SFML/System/Sleep.hpp>

#include <cmath>
#include <memory>
#include <vector>

using SFMLTheora::AudioInterface;
using SFMLTheora::AudioInterfaceFactory;

namespace {

// Seconds of a quiet stereo tone, as the decoder hands it over.
struct Tone {
    explicit Tone(int frames) : left(frames), right(frames) {
        for (int i = 0; i < frames; ++i) left[i] = right[i] = 0.1f * std::sin(i * 0.06f);
        data[0] = left.data();
        data[1] = right.data();
    }
    std::vector<float> left, right;
    float* data[2];
};

bool waitFor(const std::function<bool()>& done, int ms) {
    for (int i = 0; i < ms / 10 && !done(); ++i) sf::sleep(sf::milliseconds(10));
    return done();
}

}  // namespace

TEST(SfmlTheoraAudioInterface, StartsOnSoundAndDrainsTheQueue) {
    AudioInterface audio(nullptr, 2, 44100);
    EXPECT_EQ(audio.getChannelCount(), 2u);
    EXPECT_EQ(audio.getSampleRate(), 44100u);
    EXPECT_EQ(audio.getStatus(), sf::SoundSource::Stopped);
    Tone tone(4410);
    audio.insertData(tone.data, 4410);
    EXPECT_EQ(audio.getStatus(), sf::SoundSource::Playing);
    EXPECT_TRUE(waitFor([&] { return audio.queuedSamples() == 0; }, 3000));
    // Run dry, the stream stops by itself, and the next sound starts it again.
    EXPECT_TRUE(waitFor([&] { return audio.getStatus() == sf::SoundSource::Stopped; }, 3000));
    audio.insertData(tone.data, 4410);
    EXPECT_EQ(audio.getStatus(), sf::SoundSource::Playing);
}

TEST(SfmlTheoraAudioInterface, CanBeDestroyedWhileItsStreamRuns) {
    // The streaming thread keeps asking for chunks until the stream is stopped; it
    // must be stopped before the queue and its lock are gone.
    Tone tone(44100);
    for (int round = 0; round < 40; ++round) {
        std::unique_ptr<AudioInterface> audio(new AudioInterface(nullptr, 2, 44100));
        audio->insertData(tone.data, 44100);
        sf::sleep(sf::milliseconds(round % 4));
        audio.reset();
    }
    SUCCEED();
}

TEST(SfmlTheoraAudioInterface, AChannelLayoutTheDeviceCannotPlayStaysSilent) {
    AudioInterface audio(nullptr, 3, 44100);
    EXPECT_EQ(audio.getChannelCount(), 0u);
    std::vector<float> c(1000, 0.5f);
    float* data[] = {c.data(), c.data(), c.data()};
    audio.insertData(data, 1000);
    EXPECT_EQ(audio.queuedSamples(), 0u);
    EXPECT_EQ(audio.getStatus(), sf::SoundSource::Stopped);
}

TEST(SfmlTheoraAudioInterfaceFactory, OwnsTheInterfaceItMadeLast) {
    AudioInterfaceFactory factory;
    EXPECT_EQ(factory.instance(), nullptr);
    TheoraAudioInterface* first = factory.createInstance(nullptr, 1, 22050);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, factory.instance());
    EXPECT_EQ(first->getNumChannels(), 1);
    EXPECT_EQ(first->getFrequency(), 22050);
    Tone tone(2205);
    first->insertData(tone.data, 2205);  // playing while it is replaced
    TheoraAudioInterface* second = factory.createInstance(nullptr, 2, 44100);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, factory.instance());
    EXPECT_EQ(factory.instance()->getChannelCount(), 2u);
}
