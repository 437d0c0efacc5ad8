#pragma once

#include <string>
#include <vector>

// One problem in a scene or template file: which file, where in it (a JSON pointer such as
// "/objects/12/components/0/speed"; empty for the file as a whole) and what is wrong.
struct SceneError {
    std::string file;
    std::string jsonPath;
    std::string message;

    // "file: /json/path: message", the form every report of a bad scene uses.
    [[nodiscard]] std::string Text() const;
};

// The first error's text, and how many more there were.
[[nodiscard]] std::string SummaryOf(const std::vector<SceneError>& errors);
