#pragma once
// The settings file "settings.bin": the binary archive of the 32-bit original, four maps.
// The header fields can be changed to make files that the game must reject.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace datakit {

// The settings key hash: the standard CRC-32 of the name.
std::uint32_t settingsKeyHash(const std::string& name);

struct SettingsMaps {
    std::map<std::uint32_t, std::int32_t> ints;
    std::map<std::uint32_t, std::vector<std::int32_t>> intVectors;
    std::map<std::uint32_t, std::string> strings;
    std::map<std::uint32_t, std::vector<std::string>> stringVectors;
    SettingsMaps& setInt(const std::string& name, std::int32_t v) {
        ints[settingsKeyHash(name)] = v;
        return *this;
    }
};

struct SettingsHeader {
    std::string signature = "serialization::archive";
    std::uint8_t libraryVersion = 7;
    std::uint8_t intSize = 4;
    std::uint8_t longSize = 4;
    std::uint8_t floatSize = 4;
    std::uint8_t doubleSize = 8;
    std::int32_t byteOrder = 1;
};

// The game's defaults: music 100, sound 100, profile 1, language 0, version 2, windowed 0.
SettingsMaps defaultSettings();
std::vector<std::uint8_t> settingsFile(const SettingsMaps& maps, const SettingsHeader& header = {});

}  // namespace datakit
