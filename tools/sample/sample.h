#pragma once
// The sample data set: each sample/*.cpp adds its entries through a registrar,
// so that the areas of the game can grow their content independently.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sample {

struct Entry {
    std::string path;                 // archive path, forward slashes
    std::vector<std::uint8_t> bytes;
};

using Producer = std::function<void(std::vector<Entry>&)>;

// Registers a producer; returns true so that it can initialise a static.
bool addProducer(const char* name, Producer producer);

// Runs every producer, in name order so that the archive is reproducible.
std::vector<Entry> buildAll();

}  // namespace sample

#define WOB_SAMPLE_PRODUCER(name, fn) \
    static const bool wob_sample_reg_##name = ::sample::addProducer(#name, fn)
