/*
 * Turns scene problems into one line of text, so a long list still gives a short message.
 */
#include "platform/scene/SceneError.h"

std::string SceneError::Text() const {
    return jsonPath.empty() ? file + ": " + message : file + ": " + jsonPath + ": " + message;
}

std::string SummaryOf(const std::vector<SceneError>& errors) {
    if (errors.empty())
        return {};
    std::string text = errors.front().Text();
    // Three errors give the first one's text followed by " (and 2 more)".
    if (errors.size() > 1)
        text += " (and " + std::to_string(errors.size() - 1) + " more)";
    return text;
}
