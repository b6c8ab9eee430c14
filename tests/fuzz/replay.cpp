// Runs saved inputs through a harness without libFuzzer:
//   fuzz-replay fen|commands|book FILE_OR_DIRECTORY...
// A directory stands for the regular files in it. A harness aborts on
// the first fault; otherwise the count of inputs run is printed.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/harnesses.h"

namespace {

// stat follows links, so a link to a directory counts as one. A missing path gives false and is
// then reported by main as unreadable.
bool is_directory(const std::string &path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> files_in(const std::string &directory) {
    std::vector<std::string> files;
    DIR *dir = ::opendir(directory.c_str());
    if (!dir) return files;
    while (const dirent *entry = ::readdir(dir)) {
        std::string path = directory + "/" + entry->d_name;
        struct stat info;
        // Skips ".", ".." and hidden files; the regular-file test also drops subdirectories, so
        // nothing is searched recursively.
        if (entry->d_name[0] != '.' && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            files.push_back(path);
    }
    ::closedir(dir);
    // readdir promises no order; sorting makes the runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char *argv[]) {
    using Harness = void (*)(const uint8_t *, size_t);
    const struct {
        const char *name;
        Harness run;
    } harnesses[] = {{"fen", fuzz_fen}, {"commands", fuzz_commands}, {"book", fuzz_book}};
    Harness run = nullptr;
    for (const auto &h : harnesses)
        if (argc > 1 && std::strcmp(argv[1], h.name) == 0) run = h.run;
    // run is still null when the harness name is absent or unknown.
    if (!run || argc < 3) {
        std::fprintf(stderr, "usage: fuzz-replay fen|commands|book FILE_OR_DIRECTORY...\n");
        return 2;
    }

    std::vector<std::string> inputs;
    for (int i = 2; i < argc; i++) {
        if (is_directory(argv[i])) {
            std::vector<std::string> files = files_in(argv[i]);
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else {
            inputs.push_back(argv[i]);
        }
    }
    for (const std::string &path : inputs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 2;
        }
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // Printed before the run because a harness aborts on a fault: the last path on stderr is
        // then the input that caused it.
        std::fprintf(stderr, "%s\n", path.c_str());
        run(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    }
    // Goes to stderr, since init_engine_once points standard output at /dev/null.
    std::fprintf(stderr, "replayed %zu inputs\n", inputs.size());
    // An empty directory must not pass for a successful replay, so zero inputs exit with 1.
    return inputs.empty() ? 1 : 0;
}
