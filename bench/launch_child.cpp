// Started by bench_launch: writes the CLOCK_MONOTONIC time at the top of its main, in
// nanoseconds, to the file named by its argument. The file appears whole (written beside
// it, then renamed), so that a reader never sees half a number.

#include <time.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (argc < 2)
        return 2;
    const std::string part = std::string(argv[1]) + ".part";
    FILE* out = std::fopen(part.c_str(), "w");
    if (!out)
        return 1;
    std::fprintf(out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    return std::fclose(out) == 0 && std::rename(part.c_str(), argv[1]) == 0 ? 0 : 1;
}
