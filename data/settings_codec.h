#pragma once
// The byte layout of the settings file: the binary archive of the 32-bit original
// (library version 7, 4-byte ints and longs, 8-byte doubles), four map records.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/user_data.h"

std::vector<std::uint8_t> encodeSettings(const UserData& data);
// False on any fault of the bytes (signature, version, sizes, truncation, lying counts);
// `out` is then left untouched.
bool decodeSettings(const std::uint8_t* bytes, std::size_t size, UserData& out);
