#include "progress/SaveStream.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

// The leading byte of each record. The decoder takes just these four, in the order header,
// library, class, end.
enum RecordType : std::uint8_t {
    SerializationHeader = 0,
    ClassWithMembersAndTypes = 5,
    MessageEnd = 11,
    BinaryLibrary = 12,
};

constexpr std::uint8_t BinaryTypePrimitive = 0;
// The ids the encoder writes. The decoder does not demand these numbers; it checks that the class
// record refers back to the root and library ids the stream itself gave.
constexpr std::int32_t RootId = 1;
constexpr std::int32_t HeaderId = -1;
constexpr std::int32_t MajorVersion = 1;
constexpr std::int32_t MinorVersion = 0;
constexpr std::int32_t LibraryId = 2;
constexpr std::string_view ClassName = "SaveData";

// Far above anything a save holds, low enough that no input can make us allocate much.
constexpr std::uint32_t MaxStringBytes = 1u << 16;
// Bounds the list of names before it is allocated, while leaving room for extra members beyond the
// 53 known ones.
constexpr std::int32_t MaxMembers = 1024;
// A member takes at least a name length byte, its binary type, its primitive type and one
// value byte.
constexpr std::size_t MinBytesPerMember = 4;

// Builds the stream in `bytes`. Integers go out low byte first whatever the host's byte order,
// because the shifts work on the value and not on its layout in memory.
class Writer {
public:
    void Byte(std::uint8_t value) { bytes.push_back(value); }
    void Int32(std::int32_t value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    // Sends the float's bit pattern as an Int32, so NaN payloads and -0.0 survive: 1.0f is
    // 0x3f800000 and goes out as 00 00 80 3f.
    void Single(float value) {
        std::int32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Int32(bits);
    }
    // Writes the length seven bits at a time, low bits first, with the top bit set while more
    // follow: 300 gives 0xac, then 0x02. The loop tests at its end so that an empty string still
    // gets its single zero length byte.
    void String(std::string_view text) {
        std::size_t length = text.size();
        do {
            std::uint8_t part = static_cast<std::uint8_t>(length & 0x7f);
            length >>= 7;
            if (length != 0)
                part |= 0x80;
            bytes.push_back(part);
        } while (length != 0);
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    std::vector<std::uint8_t> bytes;
};

// A cursor over bytes it does not own. Fixed-size reads, Skip and Text test the space left first,
// and on failure leave the cursor and `out` as they were; Length may already have consumed some
// bytes when it gives up.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> input) : bytes(input) {}

    [[nodiscard]] std::size_t Offset() const { return offset; }
    // The offset never passes the end, so this cannot wrap round; a new read must likewise test
    // before it advances.
    [[nodiscard]] std::size_t Remaining() const { return bytes.size() - offset; }

    [[nodiscard]] bool Byte(std::uint8_t& out) {
        if (Remaining() < 1)
            return false;
        out = bytes[offset++];
        return true;
    }
    [[nodiscard]] bool Int32(std::int32_t& out) {
        if (Remaining() < 4)
            return false;
        std::uint32_t bits = 0;
        // Widening to unsigned before the shift matters for the fourth byte: 0x80 shifted by 24
        // does not fit a signed 32-bit int.
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
        offset += 4;
        std::memcpy(&out, &bits, sizeof out);
        return true;
    }
    [[nodiscard]] bool Single(float& out) {
        std::int32_t bits = 0;
        if (!Int32(bits))
            return false;
        std::memcpy(&out, &bits, sizeof out);
        return true;
    }
    [[nodiscard]] bool Skip(std::size_t count) {
        if (Remaining() < count)
            return false;
        offset += count;
        return true;
    }
    // Seven bits per byte, low bits first; at most five bytes, as a 31-bit length needs.
    [[nodiscard]] bool Length(std::uint32_t& out) {
        std::uint32_t value = 0;
        for (int i = 0; i < 5; ++i) {
            std::uint8_t part = 0;
            if (!Byte(part))
                return false;
            // The fifth byte lands at bit 28, so only its low three bits fit a 31-bit length. The
            // mask refuses the higher ones and also a continuation bit that would ask for a sixth
            // byte.
            if (i == 4 && (part & 0xf8) != 0)
                return false;
            value |= static_cast<std::uint32_t>(part & 0x7f) << (7 * i);
            if ((part & 0x80) == 0) {
                out = value;
                return true;
            }
        }
        return false;
    }
    // Gives a view into the input, not a copy, so the text is valid only as long as the input
    // bytes are.
    [[nodiscard]] bool Text(std::uint32_t length, std::string_view& out) {
        if (Remaining() < length)
            return false;
        out = std::string_view(reinterpret_cast<const char*>(bytes.data() + offset), length);
        offset += length;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

// Byte sizes of the primitive types a foreign extra member may carry. Char is UTF-8 of one
// to four bytes and Decimal a length-prefixed string, so neither has a fixed size here.
constexpr std::size_t VariableSize = 0;
// The largest size_t, kept apart from VariableSize so that a refused type is not mistaken for one
// whose length must be read.
constexpr std::size_t Unsupported = ~std::size_t{0};
// Indexed by the type code from the stream, so an entry's position is its code and none may be
// dropped or reordered.
constexpr std::array<std::size_t, 19> PrimitiveSizes = {
    Unsupported,   // 0 unused
    1,             // 1 Boolean
    1,             // 2 Byte
    VariableSize,  // 3 Char
    Unsupported,   // 4 unused
    VariableSize,  // 5 Decimal
    8,             // 6 Double
    2,             // 7 Int16
    4,             // 8 Int32
    8,             // 9 Int64
    1,             // 10 SByte
    4,             // 11 Single
    8,             // 12 TimeSpan
    8,             // 13 DateTime
    2,             // 14 UInt16
    4,             // 15 UInt32
    8,             // 16 UInt64
    Unsupported,   // 17 Null
    Unsupported,   // 18 String
};

const char* TypeName(std::uint8_t type) {
    switch (type) {
        case 1:
            return "Boolean";
        case 8:
            return "Int32";
        case 11:
            return "Single";
        default:
            return "another type";
    }
}

// Names from the stream go into log lines and error output: keep them short and printable.
std::string Quoted(std::string_view name) {
    constexpr std::size_t MaxShown = 64;
    std::string out = "\"";
    for (const char c : name.substr(0, MaxShown)) {
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    if (name.size() > MaxShown) {
        out += "...";
    }
    return out + "\"";
}

// Null means a member this record does not know, whose value the decoder skips. Otherwise the
// pointer leads into the static table, which lets Run derive an index from it.
const SaveMember* FindMember(std::string_view name) {
    for (const SaveMember& m : SaveMembers()) {
        if (m.name == name)
            return &m;
    }
    return nullptr;
}

class Decoder {
public:
    explicit Decoder(std::span<const std::uint8_t> bytes) : in(bytes) {}

    DecodedSave Run();

private:
    // The class record's member names and primitive types, in stream order.
    struct Layout {
        std::vector<std::string_view> names;
        std::vector<std::uint8_t> types;
    };

    // Each step reads its part of the stream; false once it has stopped the decoding, with
    // what it found in `stopped`.
    bool Header(std::int32_t& rootId);
    bool Library(std::int32_t& libraryId);
    bool ClassHead(std::int32_t rootId, std::int32_t& count);
    bool MemberTypes(std::int32_t count, Layout& layout);
    bool Values(const Layout& layout, SaveData& data);
    bool Value(const SaveMember& member, SaveData& data);
    bool End();
    bool Stop(DecodedSave failure) {
        stopped = std::move(failure);
        return false;
    }

    DecodedSave Fail(const std::string& why) const { return FailAt(in.Offset(), why); }
    DecodedSave FailAt(std::size_t at, const std::string& why) const {
        DecodedSave out;
        out.failure = SaveDecodeFailure::Malformed;
        out.error = "byte " + std::to_string(at) + ": " + why;
        return out;
    }
    // The record type byte has just been read; the error points at it.
    DecodedSave WrongRecord(std::uint8_t record, const std::string& place) const {
        return FailAt(in.Offset() - 1, "record type " + std::to_string(record) + " where " + place);
    }
    DecodedSave Cut(const std::string& what) const { return Fail("the stream ends inside " + what); }
    bool String(std::string_view& out);
    bool SkipPrimitive(std::uint8_t type);

    Reader in;
    DecodedSave stopped;
};

bool Decoder::String(std::string_view& out) {
    std::uint32_t length = 0;
    if (!in.Length(length))
        return Stop(Fail("a string length is cut short or longer than five bytes"));
    if (length > MaxStringBytes)
        return Stop(Fail("a string of " + std::to_string(length) + " bytes is longer than allowed"));
    if (!in.Text(length, out))
        return Stop(Fail("a string of " + std::to_string(length) + " bytes runs past the end of the stream"));
    return true;
}

bool Decoder::SkipPrimitive(std::uint8_t type) {
    const std::size_t size = type < PrimitiveSizes.size() ? PrimitiveSizes[type] : Unsupported;
    if (size == Unsupported)
        return Stop(Fail("primitive type " + std::to_string(type) + " is not supported"));
    if (size != VariableSize) {
        if (in.Skip(size))
            return true;
        return Stop(Fail("the stream ends inside a member value"));
    }
    if (type == 5) {
        std::string_view ignored;
        return String(ignored);
    }
    std::uint8_t lead = 0;
    if (!in.Byte(lead))
        return Stop(Fail("the stream ends inside a member value"));
    const std::size_t more = lead < 0x80    ? 0
                             : lead >= 0xf0 ? 3
                             : lead >= 0xe0 ? 2
                             : lead >= 0xc0 ? 1
                                            : Unsupported;
    if (more == Unsupported || !in.Skip(more))
        return Stop(Fail("a character value is not UTF-8 or is cut short"));
    return true;
}

DecodedSave Decoder::Run() {
    std::int32_t rootId = 0;
    std::int32_t libraryId = 0;
    std::int32_t count = 0;
    Layout layout;
    SaveData data;
    if (!Header(rootId) || !Library(libraryId) || !ClassHead(rootId, count) || !MemberTypes(count, layout))
        return stopped;
    std::int32_t classLibrary = 0;
    if (!in.Int32(classLibrary))
        return Cut("the class record");
    if (classLibrary != libraryId)
        return Fail("the class record names a library the stream does not hold");
    if (!Values(layout, data) || !End())
        return stopped;
    DecodedSave out;
    out.record = data;
    return out;
}

bool Decoder::Header(std::int32_t& rootId) {
    std::uint8_t record = 0;
    std::int32_t headerId = 0;
    std::int32_t major = 0;
    std::int32_t minor = 0;
    if (!in.Byte(record))
        return Stop(Cut("the header"));
    if (record != SerializationHeader)
        return Stop(WrongRecord(record, "the header belongs"));
    if (!in.Int32(rootId) || !in.Int32(headerId) || !in.Int32(major) || !in.Int32(minor))
        return Stop(Cut("the header"));
    if (major != MajorVersion || minor != MinorVersion)
        return Stop(
            Fail("format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0"));
    return true;
}

bool Decoder::Library(std::int32_t& libraryId) {
    std::uint8_t record = 0;
    std::string_view libraryName;
    if (!in.Byte(record))
        return Stop(Cut("the library record"));
    if (record != BinaryLibrary)
        return Stop(WrongRecord(record, "the library belongs"));
    if (!in.Int32(libraryId))
        return Stop(Cut("the library record"));
    if (!String(libraryName))
        return false;
    return true;
}

bool Decoder::ClassHead(std::int32_t rootId, std::int32_t& count) {
    std::uint8_t record = 0;
    std::int32_t objectId = 0;
    std::string_view className;
    if (!in.Byte(record))
        return Stop(Cut("the class record"));
    if (record != ClassWithMembersAndTypes)
        return Stop(WrongRecord(record, "the class record belongs"));
    if (!in.Int32(objectId))
        return Stop(Cut("the class record"));
    if (!String(className))
        return false;
    if (className != ClassName) {
        DecodedSave out;
        out.failure = SaveDecodeFailure::NotSaveData;
        out.error = "the root object is of class " + Quoted(className) + ", not a save record";
        return Stop(std::move(out));
    }
    if (objectId != rootId)
        return Stop(Fail("the class record is not the root object"));
    if (!in.Int32(count))
        return Stop(Cut("the class record"));
    if (count < 0 || count > MaxMembers ||
        static_cast<std::size_t>(count) * MinBytesPerMember > in.Remaining())
        return Stop(Fail("a member count of " + std::to_string(count) + " does not fit the stream"));
    return true;
}

bool Decoder::MemberTypes(std::int32_t count, Layout& layout) {
    layout.names.resize(static_cast<std::size_t>(count));
    for (std::string_view& name : layout.names) {
        if (!String(name))
            return false;
    }
    for (std::string_view name : layout.names) {
        std::uint8_t binaryType = 0;
        if (!in.Byte(binaryType))
            return Stop(Cut("the member types"));
        if (binaryType != BinaryTypePrimitive)
            return Stop(Fail("member " + Quoted(name) + " is not a primitive value"));
    }
    layout.types.resize(layout.names.size());
    for (std::size_t i = 0; i < layout.names.size(); ++i) {
        if (!in.Byte(layout.types[i]))
            return Stop(Cut("the member types"));
        const SaveMember* member = FindMember(layout.names[i]);
        if (member != nullptr && layout.types[i] != static_cast<std::uint8_t>(member->type)) {
            return Stop(Fail("member " + Quoted(layout.names[i]) + " holds " + TypeName(layout.types[i]) +
                             ", not " + TypeName(static_cast<std::uint8_t>(member->type))));
        }
    }
    return true;
}

bool Decoder::Values(const Layout& layout, SaveData& data) {
    std::array<bool, SaveMemberCount> seen{};
    for (std::size_t i = 0; i < layout.names.size(); ++i) {
        const SaveMember* member = FindMember(layout.names[i]);
        if (member == nullptr) {
            if (!SkipPrimitive(layout.types[i]))
                return false;
            continue;
        }
        const std::size_t index = static_cast<std::size_t>(member - SaveMembers().data());
        if (seen[index])
            return Stop(Fail("member " + Quoted(layout.names[i]) + " appears twice"));
        seen[index] = true;
        if (!Value(*member, data))
            return Stop(Cut("the value of member " + Quoted(layout.names[i])));
    }
    for (std::size_t i = 0; i < SaveMemberCount; ++i) {
        if (!seen[i])
            return Stop(Fail("member " + std::string(SaveMembers()[i].name) + " is missing"));
    }
    return true;
}

bool Decoder::Value(const SaveMember& member, SaveData& data) {
    switch (member.type) {
        case SaveMemberType::Boolean: {
            std::uint8_t value = 0;
            const bool ok = in.Byte(value);
            data.*member.boolField = value != 0;
            return ok;
        }
        case SaveMemberType::Int32:
            return in.Int32(data.*member.intField);
        case SaveMemberType::Single:
            return in.Single(data.*member.floatField);
    }
    return false;
}

bool Decoder::End() {
    std::uint8_t record = 0;
    if (!in.Byte(record))
        return Stop(Cut("the end record"));
    if (record != MessageEnd)
        return Stop(WrongRecord(record, "the stream should end"));
    return true;
}

}  // namespace

// Emits the records in the order Decoder::Run expects. The root id appears in the header and the
// class record, the library id in the library and class records, and each pair must match for the
// stream to load.
std::vector<std::uint8_t> EncodeSaveStream(const SaveData& data) {
    Writer out;
    out.Byte(SerializationHeader);
    out.Int32(RootId);
    out.Int32(HeaderId);
    out.Int32(MajorVersion);
    out.Int32(MinorVersion);

    out.Byte(BinaryLibrary);
    out.Int32(LibraryId);
    out.String(SaveLibraryName);

    out.Byte(ClassWithMembersAndTypes);
    out.Int32(RootId);
    out.String(ClassName);
    out.Int32(static_cast<std::int32_t>(SaveMemberCount));
    // The layout groups by kind, not by member: all names, all binary types, all type codes, the
    // library id, then all values. The loops must therefore stay separate and share the table's
    // order.
    for (const SaveMember& m : SaveMembers())
        out.String(m.name);
    for (std::size_t i = 0; i < SaveMemberCount; ++i)
        out.Byte(BinaryTypePrimitive);
    for (const SaveMember& m : SaveMembers())
        out.Byte(static_cast<std::uint8_t>(m.type));
    out.Int32(LibraryId);
    for (const SaveMember& m : SaveMembers()) {
        switch (m.type) {
            case SaveMemberType::Boolean:
                out.Byte(data.*m.boolField ? 1 : 0);
                break;
            case SaveMemberType::Int32:
                out.Int32(data.*m.intField);
                break;
            case SaveMemberType::Single:
                out.Single(data.*m.floatField);
                break;
        }
    }

    out.Byte(MessageEnd);
    // A member of a local object is not moved from implicitly, so without std::move the buffer
    // would be copied.
    return std::move(out.bytes);
}

// Each call uses its own Decoder and starts at offset 0. The names it handles are views into
// `bytes`, which must stay alive and unchanged until this returns.
DecodedSave DecodeSaveStream(std::span<const std::uint8_t> bytes) {
    return Decoder(bytes).Run();
}
