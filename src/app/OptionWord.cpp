#include "app/OptionWord.h"

OptionWord::OptionWord(const std::vector<std::string>& args, std::size_t& i)
    : args_(args), i_(i), wordIndex_(i), flag_(args[i]) {
    if (const std::size_t eq = flag_.find('='); flag_.starts_with("--") && eq != std::string::npos) {
        inlineValue_ = flag_.substr(eq + 1);
        flag_.resize(eq);
        hasInlineValue_ = true;
    }
}

bool OptionWord::TakeValue(std::string& value) {
    if (hasInlineValue_) {
        value = inlineValue_;
        return true;
    }
    if (i_ + 1 >= args_.size())
        return false;
    value = args_[++i_];
    return true;
}
