/*
 * Lays out save streams as plain byte vectors and turns save records into the members to put in
 * them. MembersOf makes a member list from a record, a test may then reorder, retype or drop
 * entries, and BuildStream writes the result without checking it. The other functions append
 * integers and strings or supply test values.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "progress/SaveData.h"

// Builds save streams by hand, byte by byte, so tests can make the streams other writers
// (or damaged files) hold without going through our encoder.
struct StreamMember {
    std::string name;
    std::uint8_t primitiveType = 1;
    std::vector<std::uint8_t> value;
    std::uint8_t binaryType = 0;
};

struct StreamShape {
    std::string library = "heartrun, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    std::string className = "SaveData";
    std::vector<StreamMember> members;
    std::int32_t libraryId = 2;
    // Kept apart from libraryId so that a test can make the class point at a library that was not
    // declared.
    std::int32_t classLibraryId = 2;
};

// Low byte first whatever the host's order: 53 gives 35 00 00 00 in hex, and -1 gives four ff
// bytes.
inline void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// The length goes first, seven bits a byte from the low end, with the top bit set while more
// follow: 300 becomes ac 02. The do loop still writes one zero byte for an empty string.
inline void PutString(std::vector<std::uint8_t>& out, const std::string& text) {
    std::size_t length = text.size();
    do {
        const std::uint8_t low = length & 0x7f;
        length >>= 7;
        out.push_back(static_cast<std::uint8_t>(low | (length != 0 ? 0x80 : 0)));
    } while (length != 0);
    out.insert(out.end(), text.begin(), text.end());
}

inline std::vector<std::uint8_t> BuildStream(const StreamShape& shape) {
    std::vector<std::uint8_t> out = {0};
    for (const std::int32_t v : {1, -1, 1, 0})
        PutInt32(out, v);
    out.push_back(12);
    PutInt32(out, shape.libraryId);
    PutString(out, shape.library);
    out.push_back(5);
    // This object id matches the root id, 1, in the header above.
    PutInt32(out, 1);
    PutString(out, shape.className);
    PutInt32(out, static_cast<std::int32_t>(shape.members.size()));
    // Names, binary types, primitive types and values each form a run of their own in member
    // order, so a reader needs all the types before it can split the values.
    for (const StreamMember& m : shape.members)
        PutString(out, m.name);
    for (const StreamMember& m : shape.members)
        out.push_back(m.binaryType);
    for (const StreamMember& m : shape.members)
        out.push_back(m.primitiveType);
    PutInt32(out, shape.classLibraryId);
    for (const StreamMember& m : shape.members)
        out.insert(out.end(), m.value.begin(), m.value.end());
    out.push_back(11);
    return out;
}

inline std::vector<StreamMember> MembersOf(const SaveData& data) {
    std::vector<StreamMember> members;
    for (const SaveMember& m : SaveMembers()) {
        StreamMember member{std::string(m.name), static_cast<std::uint8_t>(m.type), {}};
        switch (m.type) {
            case SaveMemberType::Boolean:
                member.value = {static_cast<std::uint8_t>(data.*m.boolField ? 1 : 0)};
                break;
            case SaveMemberType::Int32:
                PutInt32(member.value, data.*m.intField);
                break;
            case SaveMemberType::Single: {
                // Copies the bits instead of converting, so NaN payloads and -0.0 survive.
                std::int32_t bits = 0;
                std::memcpy(&bits, &(data.*m.floatField), sizeof bits);
                PutInt32(member.value, bits);
                break;
            }
        }
        members.push_back(member);
    }
    return members;
}

inline float FloatFromBits(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A record in which every member holds a value of its own, none of them zero.
inline SaveData DistinctRecord() {
    SaveData data;
    int index = 0;
    for (const SaveMember& m : SaveMembers()) {
        ++index;
        switch (m.type) {
            case SaveMemberType::Boolean:
                data.*m.boolField = true;
                break;
            case SaveMemberType::Int32:
                // index starts at 1, so the first member, blackH, gets 1007 and the 21st,
                // level1TC, gets 21.125, which a float holds exactly.
                data.*m.intField = index * 1000 + 7;
                break;
            case SaveMemberType::Single:
                data.*m.floatField = static_cast<float>(index) + 0.125f;
                break;
        }
    }
    return data;
}
