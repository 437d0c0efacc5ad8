#include <cstdio>

int main() {
    std::puts("heartrun: the command line is not built yet");
    return 0;
}
