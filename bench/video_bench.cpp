// Decoding and colour conversion of a 1024 x 768 Theora clip on one core.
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
    unsigned seed = 12345u + frame;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int grain = static_cast<int>((seed >> 16) & 15);
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            p[0] = static_cast<std::uint8_t>((x + frame * 8) & 255) ^ grain;
            p[1] = static_cast<std::uint8_t>((y * 2 + frame * 3) & 255);
            p[2] = static_cast<std::uint8_t>(((x ^ y) + frame * 5) & 255);
            p[3] = 255;
        }
    return px;
}

const std::string& clipFile() {
    static std::string path;
    if (path.empty()) {
        const char* tmp = std::getenv("TMPDIR");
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
            const long long upTo = static_cast<long long>(i + 1) * f.audioRate / kFps;
            w.addAudio(datakit::sineTone(static_cast<int>(upTo - sound), 2, f.audioRate, 440.0, 0.3, sound));
            sound = upTo;
        }
        if (!datakit::writeWholeFile(path, w.finish())) path.clear();
        std::atexit([] { std::remove(path.c_str()); });
    }
    return path;
}

// Every picture decoded and converted to RGBA, as a player that shows all of them.
void BM_DecodeAndConvert(benchmark::State& state) {
    OggTheoraDecoder decoder;
    if (clipFile().empty() || !decoder.open(clipFile(), false)) {
        state.SkipWithError("cannot write or open the clip");
        return;
    }
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (auto _ : state) {
        long long n = 0;
        if (!decoder.decodeFrame(&n)) {
            state.PauseTiming();
            decoder.open(clipFile(), false);
            state.ResumeTiming();
            decoder.decodeFrame(&n);
        }
        decoder.convertPicture(rgba.data(), kWidth, 4);
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["clip_fps"] = kFps;
}
BENCHMARK(BM_DecodeAndConvert)->Unit(benchmark::kMillisecond);

// The whole player layer at the clip's own rate, sound included (one frame a step).
void BM_ClipStep(benchmark::State& state) {
    struct NullAudio : TheoraAudioInterface {
        using TheoraAudioInterface::TheoraAudioInterface;
        void insertData(float** data, int n) override { benchmark::DoNotOptimize(data[0][n - 1]); }
    };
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
    clip->setAutoRestart(true);
    for (auto _ : state) {
        manager.update(1.0f / kFps);
        if (TheoraVideoFrame* f = clip->getNextFrame()) {
            benchmark::DoNotOptimize(f->getBuffer());
            clip->popFrame();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClipStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
