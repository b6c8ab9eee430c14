/*
 * Opens a name without blocking, checks the opened descriptor itself with fstat, then wraps it in
 * a stdio stream that the caller closes.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFile open_regular_file(const std::string &name, FileAccess access) {
    RegularFile result;
    const bool append = access == FileAccess::Append;
    struct stat info;
    // A missing name fails stat and falls through, so that O_CREAT can make the file.
    if (append && stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        result.not_regular = true;
        return result;
    }
    // Non-blocking, so that a FIFO without a peer cannot hold up the open.
    const int flags = append ? O_WRONLY | O_APPEND | O_CREAT : O_RDONLY;
    int fd = ::open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return result;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.not_regular = true;
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    result.file = fdopen(fd, append ? "a" : "rb");
    // fdopen takes over the descriptor only on success; after a failure it must be closed here.
    if (!result.file) {
        ::close(fd);
        return result;
    }
    result.size = info.st_size;
    result.modified = info.st_mtim;
    return result;
}
