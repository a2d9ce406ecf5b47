/*
 * Parses the user's list of sACN universes into a sorted set and writes a set back as text.
 * ParseUniverseNumbers turns commas into blanks, splits the text on whitespace and hands each word
 * to ReadRange, which reads one number or a dash-joined pair with ReadNumber and then checks the
 * bounds. The first bad word, or a set that grows too large, stops the parse with a message in
 * problem. UniverseNumbersText walks the set once, grouping consecutive numbers.
 */
#include "signal/UniverseNumbers.h"

#include <cctype>
#include <sstream>

namespace
{
constexpr int LOWEST = 1;
constexpr int HIGHEST = 63999;

// One number of a range at the front of word; false when it is not one.
bool ReadNumber(const std::string& word, size_t& at, int& number)
{
    size_t digits = 0;
    long value = 0;
    while (at < word.size() && std::isdigit(static_cast<unsigned char>(word[at])))
    {
        // Beyond any universe already: no overflow on a long run of digits.
        if (value <= HIGHEST)
            value = value * 10 + (word[at] - '0');
        ++at;
        ++digits;
    }
    // A value past HIGHEST is clamped to HIGHEST + 1, so ReadRange rejects it with the range
    // message rather than the syntax one: "99999999" becomes 64000.
    number = static_cast<int>(value > HIGHEST ? HIGHEST + 1 : value);
    return digits > 0;
}

// "7" or "100-103"; problem says why not.
bool ReadRange(const std::string& word, int& first, int& last, std::string& problem)
{
    size_t at = 0;
    bool ok = ReadNumber(word, at, first);
    last = first;
    // Only a dash right after the first number starts a second number. "100-" fails because
    // ReadNumber then finds no digits, and "-5" fails on the first read.
    if (ok && at < word.size() && word[at] == '-')
        ok = ReadNumber(word, ++at, last);
    // Anything left after the range, as in "7a" or "1-2-3", makes the whole word a syntax problem.
    if (!ok || at != word.size())
    {
        problem = "\"" + word + "\" is not a universe number or a range like 100-103";
        return false;
    }
    if (first < LOWEST || last > HIGHEST || first > last)
    {
        problem = "\"" + word + "\": sACN universes are 1 to 63999, the lower first";
        return false;
    }
    return true;
}
} // namespace

std::optional<std::set<int>> ParseUniverseNumbers(const std::string& text, std::string& problem)
{
    std::string spaced = text;
    for (char& c : spaced)
        if (c == ',')
            c = ' ';
    std::istringstream words(spaced);
    std::set<int> universes;
    for (std::string word; words >> word;)
    {
        int first = 0;
        int last = 0;
        if (!ReadRange(word, first, last, problem))
            return std::nullopt;
        for (int universe = first; universe <= last; ++universe)
        {
            universes.insert(universe);
            // The size is checked on each insert, so "1-63999" stops at the limit instead of
            // filling the set first. A number inserted twice does not grow the set, so duplicates
            // never count against the limit.
            if (universes.size() > MAX_ADDED_UNIVERSES)
            {
                problem = "at most " + std::to_string(MAX_ADDED_UNIVERSES) + " universes can be added";
                return std::nullopt;
            }
        }
    }
    return universes;
}

std::string UniverseNumbersText(const std::set<int>& universes)
{
    std::string text;
    for (auto it = universes.begin(); it != universes.end();)
    {
        const int first = *it;
        int last = first;
        while (++it != universes.end() && *it == last + 1)
            ++last;
        text += (text.empty() ? "" : ", ") + std::to_string(first);
        // A run of two is written as two numbers, not as a range: {7, 8} gives "7, 8", while {100,
        // 101, 102} gives "100-102".
        if (last - first >= 2)
            text += "-" + std::to_string(last);
        else if (last > first)
            text += ", " + std::to_string(last);
    }
    return text;
}
