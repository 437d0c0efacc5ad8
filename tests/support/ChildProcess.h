#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A program started with no input, its output thrown away and its standard error on a pipe
// the test reads: the log is how a test knows where the child has got to.
struct ChildProcess {
    pid_t pid = -1;
    int errorPipe = -1;  // the read end; the caller closes it
};

// Words[0] is the program's path. An empty process (pid -1) when it could not be started.
[[nodiscard]] ChildProcess StartReadingErrors(std::vector<std::string> words);
