#pragma once
// sACN universes the user adds to watch, as typed: "7, 12, 100-103". Numbers and ranges
// apart by commas or blanks; each 1-63999.

#include <cstddef>
#include <optional>
#include <set>
#include <string>

constexpr size_t MAX_ADDED_UNIVERSES = 512;

// Null with problem saying what is wrong, for the user; an empty text is an empty set.
std::optional<std::set<int>> ParseUniverseNumbers(const std::string& text, std::string& problem);
// Runs of three or more written as ranges: "7, 12, 100-103".
std::string UniverseNumbersText(const std::set<int>& universes);
