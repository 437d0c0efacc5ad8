#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One option of a command line, read the same way by every command: "--flag value" and
// "--flag=value" alike. Construct it at args[i]; TakeValue may step i past the value word.
class OptionWord {
public:
    OptionWord(const std::vector<std::string>& args, std::size_t& i);

    // "--scene" for both "--scene 3" and "--scene=3".
    [[nodiscard]] const std::string& Flag() const { return flag_; }
    // The word as it was given, for messages.
    [[nodiscard]] const std::string& Word() const { return args_[wordIndex_]; }
    [[nodiscard]] bool HasInlineValue() const { return hasInlineValue_; }

    // The value after '=' or else the next word, which it consumes; false when there is none.
    bool TakeValue(std::string& value);

private:
    const std::vector<std::string>& args_;
    std::size_t& i_;
    std::size_t wordIndex_;
    std::string flag_;
    std::string inlineValue_;
    bool hasInlineValue_ = false;
};
