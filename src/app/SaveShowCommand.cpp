/*
 * Prints a save file as JSON for the command line. The words are parsed first, then the path is
 * settled, the file read and the bytes decoded; each step that fails writes to the error stream
 * and returns at once. Output starts only after decoding has succeeded, so a failure leaves the
 * output stream empty.
 */
#include "app/SaveShowCommand.h"

#include <iostream>

#include "platform/core/App.h"
#include "platform/core/Files.h"
#include "progress/JsonText.h"
#include "progress/Save.h"
#include "progress/SaveStream.h"

namespace {

constexpr const char* Usage =
    "usage: heartrun save show [--data-dir DIR] [FILE]  (without FILE: the save file in the data folder)\n";

// The words after "save show": the data folder as the game takes it, and at most one file.
bool ReadArguments(const std::vector<std::string>& args, std::string& dataDir, std::string& file) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // As the last word, or before an empty one, --data-dir doesn't match here and is refused
        // below as an unknown option.
        if (word == "--data-dir" && i + 1 < args.size() && !args[i + 1].empty()) {
            dataDir = args[++i];
        } else if (word.starts_with("--data-dir=") && word.size() > 11) {
            // 11 is the length of "--data-dir=", so the rest is the folder; with nothing after the
            // equals sign the word is refused.
            dataDir = word.substr(11);
        } else if (word.starts_with("-") || !file.empty()) {
            return false;
        } else {
            file = word;
        }
    }
    return true;
}

std::string MemberText(const SaveData& data, const SaveMember& member) {
    // The type says which of the member's field pointers to follow; the other two must not be
    // used.
    switch (member.type) {
        case SaveMemberType::Boolean:
            return JsonText(data.*member.boolField);
        case SaveMemberType::Int32:
            return JsonText(static_cast<int>(data.*member.intField));
        case SaveMemberType::Single:
            return JsonText(data.*member.floatField);
    }
    return "null";
}

}  // namespace

int RunSaveShow(const std::vector<std::string>& args) {
    return RunSaveShow(args, std::cout, std::cerr);
}

int RunSaveShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string dataDir;
    std::string file;
    if (!ReadArguments(args, dataDir, file)) {
        err << Usage;
        return 2;
    }
    // The folder has to be set before Save::Path() is asked for the save inside it.
    if (!dataDir.empty())
        App::SetDataFolder(dataDir);
    const std::string path = file.empty() ? Save::Path() : file;
    if (!Files::Exists(path)) {
        err << path << ": no such save file\n";
        return 1;
    }
    const Result<std::vector<std::uint8_t>> bytes = Files::ReadAll(path);
    if (!bytes) {
        err << path << ": " << bytes.Error() << "\n";
        return 1;
    }
    const DecodedSave decoded = DecodeSaveStream(*bytes);
    if (!decoded.record) {
        err << path << ": no save record: " << decoded.error << "\n";
        return 1;
    }
    out << "{\n";
    const auto& members = SaveMembers();
    for (std::size_t i = 0; i < members.size(); ++i) {
        out << "  \"" << members[i].name << "\": " << MemberText(*decoded.record, members[i])
            << (i + 1 < members.size() ? ",\n" : "\n");
    }
    out << "}\n";
    return 0;
}
