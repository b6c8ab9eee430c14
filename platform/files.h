// Files opened only when they are regular files: a FIFO could block the
// open or feed someone's pipe, and a device is no place to read a book
// from or write a log to.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

enum class FileAccess { Read, Append };

struct RegularFile {
    FILE *file = nullptr;      // null unless opened
    bool not_regular = false;  // the name is a FIFO, a device, a directory ...
    long long size = 0;        // as at the open
    timespec modified{};
};

// Read opens "rb"; Append opens "a", creating a missing file, and does
// not even open a name that is there but no regular file. The open never
// blocks, and the file is checked again once open, in case the name
// changed its meaning meanwhile. Missing or unreadable: no file, and
// not_regular stays false.
RegularFile open_regular_file(const std::string &name, FileAccess access);
