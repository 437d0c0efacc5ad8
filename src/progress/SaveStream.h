#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "progress/SaveData.h"

// The save file is a binary serialization stream that holds exactly one object, the save
// record: a header, the record's library, the record's class with its member values, and an
// end marker. Players' existing files use this format, so it never changes.

// The library name in every file we write. Its length fixes the file's length.
inline constexpr std::string_view SaveLibraryName =
    "heartrun, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

[[nodiscard]] std::vector<std::uint8_t> EncodeSaveStream(const SaveData& data);

enum class SaveDecodeFailure {
    None,
    Malformed,    // the bytes are not such a stream: cut short, foreign records, bad counts
    NotSaveData,  // a well-formed start whose root object is some other class
};

struct DecodedSave {
    std::optional<SaveData> record;
    SaveDecodeFailure failure = SaveDecodeFailure::None;
    std::string error;  // why there is no record, with the byte offset where it was found
};

// Safe on any input: every read is bounded by the bytes that remain, counts and string
// lengths are capped, and members are taken by name, so another member order or an extra
// primitive member still loads. A missing member or one of another type gives no record.
[[nodiscard]] DecodedSave DecodeSaveStream(std::span<const std::uint8_t> bytes);
