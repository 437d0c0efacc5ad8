#pragma once

// Only the .cpp files of this folder include this header: it brings in the JSON library,
// which game code never sees.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Parses JSON text without throwing; on a syntax error, says where.
[[nodiscard]] bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error);

// "~" and "/" escaped, as a JSON pointer needs.
[[nodiscard]] std::string PointerKey(std::string_view key);

// A value as an error message shows it: scalars as written (cut short), containers by kind.
[[nodiscard]] std::string Describe(const nlohmann::json& value);
[[nodiscard]] std::string Quoted(std::string_view text);

// " (did you mean \"speed\"?)" when one known name is a slip of the pen away.
[[nodiscard]] std::size_t EditDistance(std::string_view a, std::string_view b);
template <class Names>
[[nodiscard]] std::string Suggestion(std::string_view wrong, const Names& names) {
    std::string best;
    std::size_t bestDistance = 3;
    for (const auto& name : names) {
        // Lengths two or more apart are never a slip; skipping them keeps a huge name cheap.
        const std::size_t a = wrong.size();
        const std::size_t b = std::string_view(name).size();
        if ((a > b ? a - b : b - a) >= bestDistance)
            continue;
        const std::size_t distance = EditDistance(wrong, name);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = name;
        }
    }
    return best.empty() ? std::string() : " (did you mean " + Quoted(best) + "?)";
}

// A finite number.
[[nodiscard]] bool ReadNumber(const nlohmann::json& value, double& out);
// A whole number that fits 64 bits; generators may write 3.0 for 3.
[[nodiscard]] bool ReadWhole(const nlohmann::json& value, std::int64_t& out);
// An array of exactly N finite numbers.
template <int N>
[[nodiscard]] bool ReadVector(const nlohmann::json& value, float* out) {
    if (!value.is_array() || value.size() != N)
        return false;
    for (int i = 0; i < N; ++i) {
        double d = 0.0;
        if (!ReadNumber(value[static_cast<std::size_t>(i)], d))
            return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}
