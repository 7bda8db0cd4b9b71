// loadFile of a small and a 1 MiB entry out of an archive of 2,000 entries, against reading
// the same bytes from a loose file; the ratios are printed after the runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/archive.h"
#include "tools/datakit/zip_writer.h"

namespace {

// Counts the big entry too: setUp writes 1,999 small ones and then the big one.
constexpr int kEntries = 2000;
constexpr std::size_t kBig = 1 << 20;
const char kSmallName[] = "game/data/compress/xml_bin/entry_1500.bin";
const char kBigName[] = "game/data/audio/big.bin";

std::string g_folder;

// Bytes that depend only on n and seed, so an archive entry and its loose twin made with equal
// arguments hold the same data. With seed 7, byte 1 is (131 + 7) >> 3 = 17.
std::vector<std::uint8_t> pattern(std::size_t n, unsigned seed) {
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 131 + seed) >> 3);
    return b;
}

// Builds the archive and its loose twins in a fresh temporary folder and makes that the working
// directory. False if a file cannot be written or the small entry does not load.
bool setUp() {
    char tmpl[] = "/tmp/wob_archive_bench.XXXXXX";
    if (!::mkdtemp(tmpl)) return false;
    g_folder = tmpl;
    datakit::ZipWriter zip;
    for (int i = 0; i < kEntries - 1; ++i)
        zip.add("game/data/compress/xml_bin/entry_" + std::to_string(i) + ".bin",
                pattern(64 + (i * 37) % 900, static_cast<unsigned>(i)));
    zip.add(kBigName, pattern(kBig, 7));
    if (!zip.writeFile(g_folder + "/data.bin")) return false;
    // Size and seed repeat what the loop gave entry 1500, the one kSmallName names: 55,500 % 900 =
    // 600, so 64 + 600 = 664 bytes.
    if (!datakit::writeWholeFile(g_folder + "/small.bin", pattern(64 + (1500 * 37) % 900, 1500))) return false;
    if (!datakit::writeWholeFile(g_folder + "/big.bin", pattern(kBig, 7))) return false;
    // The loose benchmarks open small.bin and big.bin by relative name, so this must come before
    // they run.
    std::filesystem::current_path(g_folder);
    closeArchive();
    return loadFile(kSmallName) != nullptr;  // opens the archive once, as the game does
}

// What a loader without the archive would do: open, size, read into size + 1 bytes.
unsigned char* readLoose(const char* name, std::uint32_t& size) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return nullptr;
    std::fseek(f, 0, SEEK_END);
    size = static_cast<std::uint32_t>(std::ftell(f));
    std::fseek(f, 0, SEEK_SET);
    // The extra byte holds the terminating zero written below; size itself leaves it out. The
    // caller owns the buffer and frees it with delete[].
    auto* data = new unsigned char[size + 1];
    const std::size_t got = std::fread(data, 1, size, f);
    std::fclose(f);
    data[size] = 0;
    // A short read counts as a failure, and the buffer is freed here because the caller gets only
    // null.
    if (got != size) {
        delete[] data;
        return nullptr;
    }
    return data;
}

void BM_ArchiveSmall(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(loadFile(kSmallName));
    // g_loadedFile still describes the last load once the loop ends, so its size gives the bytes
    // of one iteration.
    state.SetBytesProcessed(state.iterations() * g_loadedFile->size);
}

void BM_LooseSmall(benchmark::State& state) {
    std::uint32_t size = 0;
    for (auto _ : state) {
        unsigned char* d = readLoose("small.bin", size);
        benchmark::DoNotOptimize(d);
        // Freeing is part of the timed work, so each iteration pays for one allocation and one
        // release.
        delete[] d;
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_Archive1MiB(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(loadFile(kBigName));
    state.SetBytesProcessed(state.iterations() * g_loadedFile->size);
}

void BM_Loose1MiB(benchmark::State& state) {
    std::uint32_t size = 0;
    for (auto _ : state) {
        unsigned char* d = readLoose("big.bin", size);
        benchmark::DoNotOptimize(d);
        delete[] d;
    }
    state.SetBytesProcessed(state.iterations() * size);
}

BENCHMARK(BM_ArchiveSmall);
BENCHMARK(BM_LooseSmall);
BENCHMARK(BM_Archive1MiB);
BENCHMARK(BM_Loose1MiB);

// The console output, then the archive-to-loose-file time ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Only plain runs are kept, not aggregates such as a mean. With repetitions each run
        // overwrites the one before, so the ratio uses the last.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("small entry", "BM_ArchiveSmall", "BM_LooseSmall");
        ratio("1 MiB entry", "BM_Archive1MiB", "BM_Loose1MiB");
    }

private:
    void ratio(const char* what, const std::string& archive, const std::string& loose) {
        // The counts are checked before operator[], which would insert a zero for a benchmark that
        // was filtered out. The last test keeps the division from a zero time.
        if (!times_.count(archive) || !times_.count(loose) || times_[loose] <= 0) return;
        std::printf("archive / loose file, %s: %.2f\n", what, times_[archive] / times_[loose]);
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    if (!setUp()) {
        std::fprintf(stderr, "archive_bench: cannot prepare the archive\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    freeLoadedFile();
    closeArchive();
    // Steps out of the temporary folder before it is deleted.
    std::filesystem::current_path("/");
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing, so cleanup
    // does not change the exit code.
    std::filesystem::remove_all(g_folder, ec);
    return 0;
}
