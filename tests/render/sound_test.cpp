/*
 * Tests Sound and the manager behind g_soundManager: the shared buffer cache, the choice of a
 * voice for a new effect, the volume it gets and what happens when a sound dies. Tones are encoded
 * in memory and installed as an archive, so no audio files are needed. The fixture tests share the
 * global manager, which has to exist before a Sound loads, and they read its internals directly.
 * The last part measures real output: a test starts this same program as a child whose OpenAL
 * device writes a wave file, then compares the peaks found in that file.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <SFML/Audio/SoundBuffer.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/archive.h"
#include "render/matrix4.h"
#include "render/sound.h"
#include "render/sound_manager.h"
#include "render/support/test_archive.h"
#include "support/temp_dir.h"
#include "tools/datakit/vorbis_writer.h"

// POSIX leaves this for the program to declare. The wave test copies it, with some variables
// dropped, into the child's environment.
extern char** environ;

namespace {

// The long tone lasts 6 s, enough to keep voices busy during a test, and the short one 0.05 s.
// kOther has the same bytes as kShort, so the two differ by name alone.
const char* const kLong = "game/data/audio/long.ogg";
const char* const kShort = "game/data/audio/short.ogg";
const char* const kOther = "game/data/audio/other.ogg";

// Computes the key that cache entries are looked up by. The CRC starts at 0 and crc32OfName
// updates it in place.
std::uint32_t nameHash(const char* s) {
    std::uint32_t h = 0;
    crc32OfName(h, s);
    return h;
}

void installSounds() {
    // Static, so the encoding runs once per process although SetUp comes here before each fixture
    // test.
    static const std::vector<std::uint8_t> longTone = datakit::encodeOggVorbis(datakit::sineTone(440, 6.0f));
    static const std::vector<std::uint8_t> shortTone = datakit::encodeOggVorbis(datakit::sineTone(880, 0.05f));
    rendertest::installArchive({{kLong, longTone}, {kShort, shortTone}, {kOther, shortTone}});
}

// Gives each test a new manager with an empty cache, so that entry counts and voice numbers can be
// exact. Locals of a test body are destroyed before TearDown, which means their sounds still find
// the manager unless the test deleted it itself.
struct SoundFixture : ::testing::Test {
    void SetUp() override {
        installSounds();
        g_soundManager = new SoundManager;
    }
    void TearDown() override {
        delete g_soundManager;
        g_soundManager = nullptr;
        closeArchive();
    }
    SoundManager& mgr() { return *g_soundManager; }
    // Finds the voice by address. A null pointer matches none and gives -1, which is how a dropped
    // play shows up in the tests.
    int voiceIndex(const sf::Sound* v) {
        for (int i = 0; i < SoundManager::kVoiceCount; ++i)
            if (v == &mgr().voices_[i]) return i;
        return -1;
    }
};

TEST_F(SoundFixture, VorbisFixtureDecodes) {
    std::vector<std::uint8_t> ogg = datakit::encodeOggVorbis(datakit::sineTone(440, 0.5f));
    ASSERT_FALSE(ogg.empty());
    sf::SoundBuffer b;
    ASSERT_TRUE(b.loadFromMemory(ogg.data(), ogg.size()));
    EXPECT_EQ(b.getSampleRate(), 44100u);
    EXPECT_EQ(b.getChannelCount(), 1u);
    // Half a second at 44100 Hz is 22050 mono samples; the margin allows for a slightly different
    // decoded length.
    EXPECT_NEAR(static_cast<double>(b.getSampleCount()), 22050.0, 64.0);
}

TEST_F(SoundFixture, SoundsOfOnePathShareOneEntryUntilReleased) {
    {
        Sound a(kLong);
        Sound b(kLong);
        ASSERT_EQ(mgr().cachedCount(), 1u);
        const SoundHandle* e = mgr().findEntry(nameHash(kLong));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->count(), 3u);  // the cache and two sounds
        EXPECT_EQ(a.handle_.buffer_, b.handle_.buffer_);
        EXPECT_GT(a.handle_.buffer_->getSampleCount(), 0u);
        // The entry is still held by a and b, so the release has to leave it in place.
        mgr().releaseUnusedBuffers();
        EXPECT_EQ(mgr().cachedCount(), 1u);
        Sound copy = a;
        EXPECT_EQ(e->count(), 4u);
    }
    // The block's end destroyed a, b and copy, taking the count from 4 to 1. That last reference
    // is the cache's own, and an entry in this state is what releaseUnusedBuffers frees.
    EXPECT_EQ(mgr().findEntry(nameHash(kLong))->count(), 1u);
    mgr().releaseUnusedBuffers();
    EXPECT_EQ(mgr().cachedCount(), 0u);
    EXPECT_EQ(mgr().findEntry(nameHash(kLong)), nullptr);
}

TEST_F(SoundFixture, NamesShareByHashAndLeadingDotSlashMakesAnotherEntry) {
    Sound a(kShort);
    Sound b("GAME/data/audio/short-ogg");  // same hash: case and punctuation fold
    Sound c("./game/data/audio/short.ogg");
    EXPECT_EQ(mgr().cachedCount(), 2u);
    EXPECT_EQ(a.handle_.buffer_, b.handle_.buffer_);
    EXPECT_NE(a.handle_.buffer_, c.handle_.buffer_);
    // The "./" is only hashed: the file is found and decoded.
    EXPECT_GT(c.handle_.buffer_->getSampleCount(), 0u);
}

TEST_F(SoundFixture, LoadingAnotherPathMovesTheReference) {
    Sound a(kShort);
    a.load(kOther);
    // The old entry drops to the cache's own reference, while the new one has two: the cache and
    // a.
    EXPECT_EQ(mgr().findEntry(nameHash(kShort))->count(), 1u);
    EXPECT_EQ(mgr().findEntry(nameHash(kOther))->count(), 2u);
    // Empty and null names are ignored: the sound keeps the handle it already has.
    a.load("");
    a.load(nullptr);
    EXPECT_EQ(a.handle_.nameHash_, nameHash(kOther));
    mgr().releaseUnusedBuffers();
    EXPECT_EQ(mgr().cachedCount(), 1u);
}

TEST_F(SoundFixture, ReleaseWalkFreesExactlyTheUnheldEntries) {
    auto a = std::make_unique<Sound>("game/data/audio/a.ogg");  // missing files still cache
    auto b = std::make_unique<Sound>("game/data/audio/b.ogg");
    auto c = std::make_unique<Sound>("game/data/audio/c.ogg");
    auto d = std::make_unique<Sound>("game/data/audio/d.ogg");
    // Leaves b as the one held entry, with a released before it and two neighbours released after
    // it. A walk that skips an entry after removing one could leave something behind here.
    a.reset();
    c.reset();
    d.reset();
    mgr().releaseUnusedBuffers();
    ASSERT_EQ(mgr().cachedCount(), 1u);
    EXPECT_EQ(mgr().entries_[0]->nameHash_, nameHash("game/data/audio/b.ogg"));
    // The decoded buffer has to go together with its entry, so both lists shrink to one.
    EXPECT_EQ(mgr().buffers_.size(), 1u);
}

TEST_F(SoundFixture, FirstEffectTakesVoiceOneAndTheSixteenthIsDropped) {
    Sound s(kLong);
    std::vector<int> got;
    // The search starts after lastVoice_, which is 0 in a new manager, and wraps round. Sixteen
    // plays therefore take 1 to 14, then 0, and the last finds nothing free.
    for (int i = 0; i < 16; ++i) got.push_back(voiceIndex(s.play(false, 100).voice_));
    const std::vector<int> want = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, -1};
    EXPECT_EQ(got, want);
    EXPECT_EQ(s.voice_, nullptr);
    EXPECT_EQ(mgr().lastVoice_, 0);

    // The voice that played last is never a candidate, even when stopped.
    mgr().voices_[0].stop();
    EXPECT_EQ(s.play(false, 100).voice_, nullptr);
    // Any other stopped voice is taken.
    mgr().voices_[6].stop();
    // The search passes the busy voices 1 to 5 and stops at 6.
    EXPECT_EQ(voiceIndex(s.play(false, 100).voice_), 6);
    EXPECT_EQ(mgr().voices_[6].getStatus(), sf::SoundSource::Playing);
    EXPECT_FALSE(mgr().voices_[6].getLoop());
    // Voice 0 has been stopped since earlier but was barred as the last one used. Voice 6 now has
    // that role, so 0 can be taken again.
    EXPECT_EQ(voiceIndex(s.playLooped(100).voice_), 0);
    EXPECT_TRUE(mgr().voices_[0].getLoop());
    EXPECT_EQ(mgr().voices_[0].getPitch(), 1.0f);
}

TEST_F(SoundFixture, VoiceVolumeIsTheSoundVolumeTimesTheClampedFactor) {
    struct Case {
        float soundVolume, factor, want;
    };
    // The wanted value is soundVolume x factor x 100 with the factor clamped to 0..1. For 0.5 and
    // 50 the factor becomes 1 and the result is 50; for 0.8 and -4 it becomes 0 and the effect is
    // silent.
    const Case cases[] = {
        {1.0f, 100.0f, 100.0f},   // ordinary effects at full volume
        {0.25f, 100.0f, 25.0f},   // the setting changes their loudness
        {0.01f, 100.0f, 1.0f},
        {0.0f, 100.0f, 0.0f},
        {0.5f, 1.0f, 50.0f},      // the gameplay effect with factor 1
        {0.5f, 50.0f, 50.0f},     // the slider preview: sound volume x 100
        {0.5f, 0.5f, 25.0f},
        {0.8f, 0.0f, 0.0f},       // the silent looping effect
        {0.8f, -4.0f, 0.0f},
    };
    Sound s(kLong);
    for (const Case& c : cases) {
        mgr().soundVolume_ = c.soundVolume;
        sf::Sound* v = s.play(false, c.factor).voice_;
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR(v->getVolume(), c.want, 1e-3) << c.soundVolume << " x " << c.factor;
        // Frees the voice for later rounds, so the table can grow without running out of voices.
        v->stop();
    }
}

TEST_F(SoundFixture, UnloadedOrUndecodableSoundsPlaySilently) {
    Sound none;
    // Without a buffer no voice is taken, and lastVoice_ stays where it was.
    EXPECT_EQ(none.play(false, 100).voice_, nullptr);
    EXPECT_EQ(mgr().lastVoice_, 0);

    Sound missing("game/data/audio/missing.ogg");
    ASSERT_EQ(mgr().cachedCount(), 1u);
    ASSERT_NE(missing.handle_.buffer_, nullptr);
    // A missing file still gets an entry, whose buffer exists but holds no samples. Callers can
    // therefore play it without checking whether loading worked.
    EXPECT_EQ(missing.handle_.buffer_->getSampleCount(), 0u);
    missing.play(false, 100);  // no error, nothing heard

    // A run of equal bytes cannot contain an Ogg page, which has to begin with "OggS", so decoding
    // fails although the file is found.
    std::vector<std::uint8_t> junk(300, 0x5A);
    rendertest::installArchive({{"game/data/audio/junk.ogg", junk}});
    Sound bad("game/data/audio/junk.ogg");
    EXPECT_EQ(bad.handle_.buffer_->getSampleCount(), 0u);
    bad.play(true, 100);
}

TEST_F(SoundFixture, StopOnDestroyStopsOnlyAVoiceStillPlayingItsOwnBuffer) {
    Sound filler(kLong);
    auto mine = std::make_unique<Sound>(kShort);
    mine->stopOnDestroy_ = 1;
    // Make the short sound's voice play something else later.
    sf::Sound* v = mine->play(true, 100).voice_;
    ASSERT_EQ(voiceIndex(v), 1);
    v->stop();
    // After voice 1 the fillers take 2 to 14 and then 0, which makes 14 plays. Voice 1 is then
    // free and no longer the last used, so the next sound gets it.
    for (int i = 0; i < 14; ++i) ASSERT_NE(filler.play(false, 100).voice_, nullptr);
    Sound other(kLong);
    ASSERT_EQ(voiceIndex(other.play(false, 100).voice_), 1);
    // The dying sound once played on voice 1, but that voice now holds the long buffer, so
    // stopping it would cut off another sound.
    mine.reset();
    EXPECT_EQ(mgr().voices_[1].getStatus(), sf::SoundSource::Playing);

    // Its own looping voice is stopped.
    auto own = std::make_unique<Sound>(kShort);
    own->stopOnDestroy_ = 1;
    mgr().voices_[4].stop();
    // Looped because the tone lasts just 0.05 s and could end by itself before the destructor gets
    // to stop it.
    sf::Sound* ov = own->playLooped(100).voice_;
    ASSERT_EQ(voiceIndex(ov), 4);
    own.reset();
    EXPECT_EQ(ov->getStatus(), sf::SoundSource::Stopped);
}

TEST_F(SoundFixture, SoundsThatOutliveTheServiceLeaveItAlone) {
    auto late = std::make_unique<Sound>(kLong);
    late->stopOnDestroy_ = 1;
    late->play(true, 100);
    // Lives until the test ends, so its destructor runs while a different manager is installed.
    Sound copyBefore = *late;
    delete g_soundManager;
    g_soundManager = nullptr;
    EXPECT_EQ(late->voice(), nullptr);
    late->play(false, 100);  // nothing to play on
    EXPECT_EQ(late->voice_, nullptr);

    // A new service knows nothing of the old handles.
    g_soundManager = new SoundManager;
    // The handle came from the deleted manager, so the new one gives it no voice and lastVoice_
    // stays 0.
    late->play(false, 100);
    EXPECT_EQ(late->voice_, nullptr);
    EXPECT_EQ(mgr().lastVoice_, 0);
    Sound copyAfter = *late;
    EXPECT_EQ(copyAfter.handle_.buffer_, nullptr);
    late.reset();
    // Loading again works against the new service.
    Sound fresh(kLong);
    // The cache and fresh make two; the sounds left over from the old manager add nothing.
    EXPECT_EQ(mgr().findEntry(nameHash(kLong))->count(), 2u);
}

TEST_F(SoundFixture, UpdateOnlyCounts) {
    const std::uint32_t before = mgr().updateCount_;
    // Reaches the manager through the global, and two calls raise its counter by exactly two.
    updateManagers();
    updateManagers();
    EXPECT_EQ(mgr().updateCount_, before + 2);
}

// --- Heard output: OpenAL Soft's wave-file backend, in a child process of this
// program so that its audio device is opened with that backend.

const char* const kWaveChildFlag = "WOB_SOUND_WAVE_CHILD";

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(SoundWaveChild, PlaysTwoEffects) {
    // In a normal run the variable is unset and the test skips; the parent test sets it for the
    // child.
    if (!std::getenv(kWaveChildFlag)) GTEST_SKIP() << "runs inside SoundHeard only";
    installSounds();
    std::vector<std::uint8_t> tone = datakit::encodeOggVorbis(datakit::sineTone(440, 0.5f, 0.8f));
    // Replaces the 6 s tone under the same name with one of 0.5 s. Each 900 ms wait then covers
    // the whole tone plus about 400 ms of quiet, which the parent needs to tell the two effects
    // apart.
    rendertest::installArchive({{kLong, tone}});
    g_soundManager = new SoundManager;
    {
        Sound s(kLong);
        sleepMs(300);
        g_soundManager->soundVolume_ = 1.0f;
        s.play(false, 100);
        sleepMs(900);
        g_soundManager->soundVolume_ = 0.25f;
        s.play(false, 100);
        sleepMs(900);
    }
    delete g_soundManager;
    g_soundManager = nullptr;
}

struct WaveData {
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;
};

// Walks the RIFF chunks after the 12-byte header until it reaches "data", skipping unknown ones.
// The format chunk has to come first, since bits is still 0 without it and the data is then
// refused.
bool readWave(const std::string& file, WaveData& out) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return false;
    // Reads little-endian values. The casts to unsigned char keep bytes of 0x80 and above from
    // being sign-extended.
    auto u16 = [&](std::size_t o) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[o]) | (static_cast<unsigned char>(bytes[o + 1]) << 8)); };
    auto u32 = [&](std::size_t o) { return u16(o) | (u16(o + 2) << 16); };
    std::size_t o = 12;
    int bits = 0;
    while (o + 8 <= bytes.size()) {
        const std::string id(bytes.data() + o, 4);
        std::size_t len = u32(o + 4);
        const std::size_t body = o + 8;
        if (id == "fmt ") {
            out.channels = static_cast<int>(u16(body + 2));
            out.rate = static_cast<int>(u32(body + 4));
            bits = static_cast<int>(u16(body + 14));
        } else if (id == "data") {
            if (bits != 16) return false;
            // A file cut short keeps a length field of 0 or too large: take what is there.
            if (len == 0 || body + len > bytes.size()) len = bytes.size() - body;
            out.samples.resize(len / 2);
            std::memcpy(out.samples.data(), bytes.data() + body, out.samples.size() * 2);
            return out.channels > 0;
        }
        // RIFF pads chunks of odd length with one byte that the length field leaves out.
        o = body + len + (len & 1);
    }
    return false;
}

TEST(SoundHeard, SoundVolumeChangesTheLoudnessOfOrdinaryEffects) {
    testsupport::TempDir dir;
    const std::string wav = dir.file("out.wav");
    {
        // The inner block closes the file, so the configuration is on disk before the child
        // starts.
        std::ofstream conf(dir.file("alsoft.conf"));
        conf << "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\nfrequency = 44100\n"
             << "[wave]\nfile = " << wav << "\n";
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s = *e;
        // Drops inherited OpenAL Soft settings, which could otherwise compete with the ones added
        // below.
        if (s.rfind("ALSOFT_", 0) == 0 || s.rfind("XDG_CONFIG_HOME=", 0) == 0) continue;
        env.push_back(s);
    }
    env.push_back("ALSOFT_DRIVERS=wave");
    env.push_back("ALSOFT_CONF=" + dir.file("alsoft.conf"));
    env.push_back("XDG_CONFIG_HOME=" + dir.path());  // where older OpenAL Soft looks
    env.push_back(std::string(kWaveChildFlag) + "=1");
    std::vector<char*> envp;
    // These pointers refer to the strings in env, so env must not change between here and the
    // spawn.
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=SoundWaveChild.PlaysTwoEffects";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A failed check or a crash in the child ends the test here, before the wave file is read.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    WaveData w;
    ASSERT_TRUE(readWave(wav, w)) << "no wave output at " << wav;
    ASSERT_GT(w.rate, 0);
    // Peaks per 50 ms window, then the bursts of sound between quiet windows.
    const std::size_t window = static_cast<std::size_t>(w.rate / 20) * w.channels;
    std::vector<int> bursts;
    bool inBurst = false;
    for (std::size_t at = 0; at + window <= w.samples.size(); at += window) {
        int peak = 0;
        // Widening to int first makes the absolute value of -32768 representable.
        for (std::size_t i = at; i < at + window; ++i) peak = std::max(peak, std::abs(static_cast<int>(w.samples[i])));
        if (peak > 300) {
            if (!inBurst) bursts.push_back(0);
            inBurst = true;
            bursts.back() = std::max(bursts.back(), peak);
        } else {
            inBurst = false;
        }
    }
    ASSERT_EQ(bursts.size(), 2u);
    // The child played at sound volume 1.0 and then 0.25. Comparing the two peaks cancels the
    // tone's own level and any constant gain in the output.
    const double ratio = static_cast<double>(bursts[1]) / bursts[0];
    EXPECT_NEAR(ratio, 0.25, 0.05) << bursts[0] << " then " << bursts[1];
}

}  // namespace
