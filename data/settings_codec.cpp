/*
 * Translates the four settings maps to and from a fixed binary archive layout. Both directions
 * walk the same sequence: signature, library version, type sizes, a constant word, then the
 * integer, integer list, string and string list maps. The map templates handle the shared framing
 * and call a lambda for each value, which works on the same Out or In, so the order of calls is
 * the file format. Decoding fills a local store and hands it over only at the end.
 */
#include "data/settings_codec.h"

#include <cstring>

namespace {

const char kSignature[] = "serialization::archive";
// Counts the characters without the closing NUL, which is not written.
constexpr std::uint32_t kSignatureLength = 22;
constexpr std::uint8_t kLibraryVersion = 7;

class Out {
public:
    void u8(std::uint8_t v) { b_.push_back(v); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void classInfo() {
        u8(0);  // tracking
        u8(0);  // class version
    }
    void str(const std::string& s) {
        u32(static_cast<std::uint32_t>(s.size()));
        b_.insert(b_.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t> take() { return std::move(b_); }

private:
    std::vector<std::uint8_t> b_;
};

// Signals malformed input inside In; decodeSettings catches it and returns false.
struct Fault {};

class In {
public:
    In(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
    std::size_t left() const { return n_ - at_; }
    std::uint8_t u8() {
        need(1);
        return p_[at_++];
    }
    std::uint32_t u32() {
        need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(p_[at_ + i]) << (8 * i);
        at_ += 4;
        return v;
    }
    // A count of items that take at least `minBytes` each.
    std::uint32_t count(std::size_t minBytes) {
        const std::uint32_t n = u32();
        // With 5 bytes left, a count of 2 items of 4 bytes needs 8 and is refused before anything
        // is allocated for it. The product is 64-bit so that it cannot wrap.
        if (std::uint64_t(n) * minBytes > left()) throw Fault{};
        return n;
    }
    void classInfo() {
        if (u8() != 0 || u8() != 0) throw Fault{};  // tracked objects or a newer class version
    }
    std::string str() {
        // Each character takes one byte, so count(1) also proves that the n bytes read below are
        // present.
        const std::uint32_t n = count(1);
        std::string s(reinterpret_cast<const char*>(p_ + at_), n);
        at_ += n;
        return s;
    }

private:
    void need(std::size_t k) {
        if (left() < k) throw Fault{};
    }
    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t at_ = 0;
};

// The map record frame: class information, count, item version; the pair's class
// information precedes the first entry.
template <class Map, class Value>
void writeMap(Out& o, const Map& m, Value writeValue) {
    // An empty map takes 10 bytes: 2 of class information, 4 of count and 4 of item version. Six
    // integers add 2 + 6 * 8 = 50.
    o.classInfo();
    o.u32(static_cast<std::uint32_t>(m.size()));
    o.u32(0);
    bool first = true;
    for (const auto& [key, value] : m) {
        // Written once per map and left out when the map is empty; readMap skips it under the same
        // condition.
        if (first) o.classInfo();
        first = false;
        o.u32(key);
        writeValue(value);
    }
}

template <class Map, class Value>
void readMap(In& in, Map& m, std::size_t minValueBytes, Value readValue) {
    in.classInfo();
    // An entry is at least a 4-byte key and the smallest value, so minValueBytes must never exceed
    // what a real value can take, or good files would be refused.
    const std::uint32_t n = in.count(4 + minValueBytes);
    in.u32();  // item version: the pair's serialisation does not depend on it
    for (std::uint32_t i = 0; i < n; ++i) {
        if (i == 0) in.classInfo();
        const std::uint32_t key = in.u32();
        // readValue runs even for a repeated key, which keeps the cursor in step with the bytes.
        m.emplace(key, readValue());  // a repeated key keeps its first value
    }
}

}  // namespace

std::vector<std::uint8_t> encodeSettings(const UserData& d) {
    Out o;
    o.u32(kSignatureLength);
    for (std::uint32_t i = 0; i < kSignatureLength; ++i) o.u8(static_cast<std::uint8_t>(kSignature[i]));
    o.u8(kLibraryVersion);
    o.u8(4);  // int
    o.u8(4);  // long
    o.u8(4);  // float
    o.u8(8);  // double
    o.u32(1);
    writeMap(o, d.intMap, [&](std::int32_t v) { o.u32(static_cast<std::uint32_t>(v)); });
    writeMap(o, d.intVectorMap, [&](const std::vector<std::int32_t>& v) {
        o.u32(static_cast<std::uint32_t>(v.size()));
        for (std::int32_t x : v) o.u32(static_cast<std::uint32_t>(x));
    });
    writeMap(o, d.stringMap, [&](const std::string& s) { o.str(s); });
    // The string list type has its class information once in the whole archive, before the first
    // list. The flag therefore lives outside the lambda, which sees it by reference. The integer
    // lists carry none.
    bool firstList = true;
    writeMap(o, d.stringVectorMap, [&](const std::vector<std::string>& v) {
        if (firstList) o.classInfo();
        firstList = false;
        o.u32(static_cast<std::uint32_t>(v.size()));
        o.u32(0);
        for (const std::string& s : v) o.str(s);
    });
    return o.take();
}

bool decodeSettings(const std::uint8_t* bytes, std::size_t size, UserData& out) {
    UserData d;
    try {
        In in(bytes, size);
        if (in.u32() != kSignatureLength) return false;
        for (std::uint32_t i = 0; i < kSignatureLength; ++i)
            if (in.u8() != static_cast<std::uint8_t>(kSignature[i])) return false;
        if (in.u8() != kLibraryVersion) return false;
        // The || operators evaluate left to right, so the four size bytes are read in file order.
        if (in.u8() != 4 || in.u8() != 4 || in.u8() != 4 || in.u8() != 8) return false;
        if (in.u32() != 1) return false;
        readMap(in, d.intMap, 4, [&] { return static_cast<std::int32_t>(in.u32()); });
        readMap(in, d.intVectorMap, 4, [&] {
            std::vector<std::int32_t> v(in.count(4));
            for (std::int32_t& x : v) x = static_cast<std::int32_t>(in.u32());
            return v;
        });
        readMap(in, d.stringMap, 4, [&] { return in.str(); });
        bool firstList = true;
        // The smallest string list is 8 bytes, a count and an item version; the first one's class
        // information comes on top.
        readMap(in, d.stringVectorMap, 8, [&] {
            if (firstList) in.classInfo();
            firstList = false;
            std::vector<std::string> v(in.count(4));
            in.u32();  // item version
            for (std::string& s : v) s = in.str();
            return v;
        });
    } catch (const Fault&) {
        return false;
    }
    // Reached only when all four maps were read, so out never receives a partial store.
    out = std::move(d);
    return true;
}
