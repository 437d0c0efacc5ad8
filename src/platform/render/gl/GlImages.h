#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Result.h"

// RGBA rows from the top, as written to a PNG.
[[nodiscard]] Status WritePng(const std::string& path, int width, int height,
                              const std::vector<std::uint8_t>& rgba);
[[nodiscard]] Result<std::vector<std::uint8_t>> ReadPng(const std::string& path, int& width, int& height);
