// mkdata OUT: writes the sample data archive (every entry stored) to OUT.
#include "sample/sample.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "tools/datakit/zip_writer.h"

namespace sample {
namespace {
// A function-local static is built on first use, so producers can register during static
// initialisation, whatever order the source files are initialised in.
std::map<std::string, Producer>& producers() {
    static std::map<std::string, Producer> all;
    return all;
}
}  // namespace

bool addProducer(const char* name, Producer producer) {
    // Registering a name again replaces the earlier producer.
    producers()[name] = std::move(producer);
    return true;
}

std::vector<Entry> buildAll() {
    std::vector<Entry> entries;
    for (auto& [name, producer] : producers()) producer(entries);
    return entries;
}
}  // namespace sample

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdata OUT\n");
        return 2;
    }
    datakit::ZipWriter zip;
    // Producers append to one shared list, and its order becomes the order of the archive's
    // entries.
    for (auto& e : sample::buildAll()) zip.add(e.path, e.bytes);
    if (!zip.writeFile(argv[1])) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
