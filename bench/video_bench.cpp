// Decoding and colour conversion of a 1024 x 768 Theora clip on one core, in
// rounds: the conversion against its floor, the decode alone.
#include "bench_rounds.h"
#include "tools/datakit/theora_writer.h"
#include "tools/datakit/zip_writer.h"
#include "video/ogg_theora_decoder.h"
#include "video/theora_audio_interface.h"
#include "video/theora_audio_interface_factory.h"
#include "video/theora_video_manager.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768, kFps = 30, kFrames = 60;

// Moving gradients with grain, so that every frame has real work for the decoder.
std::vector<std::uint8_t> picture(int frame) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kWidth) * kHeight * 4);
    // Seeded from the frame number alone, so each run builds the same pictures.
    unsigned seed = 12345u + frame;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Unsigned arithmetic wraps at 32 bits by definition. The grain is taken from bits 16
            // to 19, because the lowest bits of such a generator repeat after very few steps.
            seed = seed * 1103515245u + 12345u;
            const int grain = static_cast<int>((seed >> 16) & 15);
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            // The grain is 0 to 15, so the XOR changes only the low four bits of this channel; the
            // other two keep smooth patterns.
            p[0] = static_cast<std::uint8_t>((x + frame * 8) & 255) ^ grain;
            p[1] = static_cast<std::uint8_t>((y * 2 + frame * 3) & 255);
            p[2] = static_cast<std::uint8_t>(((x ^ y) + frame * 5) & 255);
            p[3] = 255;
        }
    return px;
}

// Writes the clip on the first successful call and returns the same path afterwards. An empty path
// means the write failed, which both benchmarks test before they open anything.
const std::string& clipFile() {
    static std::string path;
    if (path.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        // The process id keeps two benchmark runs at the same time from sharing one file.
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/wob_video_bench_" + std::to_string(getpid()) + ".ogv";
        datakit::TheoraWriter::Format f;
        f.width = kWidth;
        f.height = kHeight;
        f.fps = kFps;
        f.audioChannels = 2;
        datakit::TheoraWriter w(f);
        long long sound = 0;
        for (int i = 0; i < kFrames; ++i) {
            w.addFrame(picture(i));
            // The sample total is computed from the start of the clip, so rounding never adds up.
            // At a rate of 32000, say, the totals are 1066, 2133 and 3200, giving blocks of 1066,
            // 1067 and 1067 samples.
            const long long upTo = static_cast<long long>(i + 1) * f.audioRate / kFps;
            w.addAudio(datakit::sineTone(static_cast<int>(upTo - sound), 2, f.audioRate, 440.0, 0.3, sound));
            sound = upTo;
        }
        if (!datakit::writeWholeFile(path, w.finish())) path.clear();
        // Registered after the static string was constructed, so it runs before that string is
        // destroyed.
        std::atexit([] { std::remove(path.c_str()); });
    }
    return path;
}

// The next picture of the clip, reopened at its end (the reopening left out of the time).
bool nextPicture(benchmark::State& state, OggTheoraDecoder& decoder) {
    long long n = 0;
    if (decoder.decodeFrame(&n)) return true;
    state.PauseTiming();
    decoder.open(clipFile(), false);
    state.ResumeTiming();
    // False here means that even a freshly opened clip gave no picture; the caller reports it.
    return decoder.decodeFrame(&n);
}

// range(0): 0 decode alone, 1 decode and convert, 2 convert alone (the last picture again).
void BM_Picture(benchmark::State& state) {
    OggTheoraDecoder decoder;
    if (clipFile().empty() || !decoder.open(clipFile(), false)) {
        state.SkipWithError("cannot write or open the clip");
        return;
    }
    const int mode = static_cast<int>(state.range(0));
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    long long first = 0;
    // Decoded before the timed loop so that mode 2 has a picture to convert.
    decoder.decodeFrame(&first);
    for (auto _ : state) {
        if (mode != 2 && !nextPicture(state, decoder)) state.SkipWithError("no picture");
        if (mode != 0) decoder.convertPicture(rgba.data(), kWidth, 4);
        // Together these two calls make the compiler treat the pixels as used, so the conversion
        // cannot be optimised away.
        benchmark::DoNotOptimize(rgba.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    // A rate counter is divided by the elapsed time, which turns the iteration count into pictures
    // a second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Picture)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The whole player layer at the clip's own rate, sound included (one frame a step).
void BM_ClipStep(benchmark::State& state) {
    struct NullAudio : TheoraAudioInterface {
        using TheoraAudioInterface::TheoraAudioInterface;
        // Touches only the last sample of the first channel: the sound is still decoded and
        // delivered, but playing it costs nothing. It needs n to be at least 1.
        void insertData(float** data, int n) override { benchmark::DoNotOptimize(data[0][n - 1]); }
    };
    // Declared before the manager, so the factory and the interfaces it owns are destroyed after
    // it.
    struct NullFactory : TheoraAudioInterfaceFactory {
        std::vector<std::unique_ptr<NullAudio>> made;
        TheoraAudioInterface* createInstance(TheoraVideoClip* c, int ch, int rate) override {
            made.emplace_back(new NullAudio(c, ch, rate));
            return made.back().get();
        }
    } factory;
    TheoraVideoManager manager(1);
    manager.setAudioInterfaceFactory(&factory);
    TheoraVideoClip* clip = clipFile().empty() ? nullptr : manager.createVideoClip(clipFile());
    if (!clip) {
        state.SkipWithError("cannot open the clip");
        return;
    }
    // The clip has only 60 frames, two seconds at 30 a second, and the loop may run for longer.
    clip->setAutoRestart(true);
    for (auto _ : state) {
        manager.update(1.0f / kFps);
        // A step without a ready frame still counts as an iteration, so the rate below is one of
        // steps.
        if (TheoraVideoFrame* f = clip->getNextFrame()) {
            benchmark::DoNotOptimize(f->getBuffer());
            clip->popFrame();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClipStep)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    benchrounds::Recorder rec;
    if (!benchrounds::runRounds(argc, argv, rec, 5)) return 1;
    benchrounds::printRatio(rec, "conversion / decode", "BM_Picture/2", "BM_Picture/0");
    benchrounds::printRatio(rec, "decode and convert / decode", "BM_Picture/1", "BM_Picture/0");
    // The test for a positive median avoids a division by zero when there is no time to report. A
    // median of 4 ms prints as 250 frames a second.
    const double ms = benchrounds::medianTime(rec, "BM_Picture/1");
    if (ms > 0) std::printf("decode and convert: median %.3f ms = %.1f frames a second\n", ms, 1000.0 / ms);
    benchmark::Shutdown();
    return 0;
}
