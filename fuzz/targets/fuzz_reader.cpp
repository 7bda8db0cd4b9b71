// The readers and record arrays over arbitrary bytes: a record list of the data files' shape.
#include <cstdint>
#include <string>

#include "data/reader.h"
#include "data/t_array.h"

namespace {
// It nests strings and arrays inside an array element, so resizing, copying and destroying the
// outer array must handle elements that own memory.
struct Rec {
    std::string name;
    std::int32_t value = 0;
    TArray<std::int32_t> list;
    TArray<std::string> words;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FS::ReaderBuffer r(data, static_cast<std::uint32_t>(size), false);
    try {
        TArray<Rec> recs;
        // Each count is read just before its elements, and the order of reads in the loop is the
        // record's layout. The 4 passed for the list below is the size of one readS32LE value.
        recs.resize(r.readCount(16));
        for (Rec& rec : recs) {
            FS::readPaddedString(r, rec.name);
            rec.value = r.readS32LE();
            rec.list.resize(r.readCount(4));
            for (std::int32_t& v : rec.list) v = r.readS32LE();
            rec.words.resize(r.readCount(8));
            for (std::string& w : rec.words) FS::readPaddedString(r, w);
            r.align4();
        }
        TArray<Rec> copy = recs;
        if (copy.size() != recs.size()) __builtin_trap();
        // One pass takes 1 + 2 + 4 + 4 = 11 bytes, so the wider reads also start at odd offsets. A
        // shorter tail runs out in the middle of a pass.
        while (r.remaining()) {
            r.readU8();
            r.readU16();
            r.readFloat();
            r.readS32();
        }
    } catch (const char*) {
    }
    return 0;
}
