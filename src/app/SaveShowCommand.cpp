#include "app/SaveShowCommand.h"

#include <iostream>

#include "platform/core/Files.h"
#include "progress/JsonText.h"
#include "progress/Save.h"
#include "progress/SaveStream.h"

namespace {

std::string MemberText(const SaveData& data, const SaveMember& member) {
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
    if (args.size() > 1 || (!args.empty() && args[0].starts_with("-"))) {
        err << "usage: heartrun save show [FILE]  (without FILE: the save file in the data folder)\n";
        return 2;
    }
    const std::string path = args.empty() ? Save::Path() : args[0];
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
