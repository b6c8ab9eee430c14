/*
 * Puts the engine into a known state for the harnesses and gives them a way to report a fault.
 * init_engine_once does the process-wide work, reset_engine_state then sets the shared globals
 * back to fixed values, and the memory file helpers turn input bytes into something that can be
 * opened by path. A failed set-up step ends in fail, which aborts.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/random.h"
#include "eval/eval_params.h"
#include "eval/evaluate.h"
#include "fuzz/harnesses.h"
#include "platform/console.h"
#include "search/split_point.h"
#include "search/thread.h"
#include "search/tt.h"
#include "uci/book.h"
#include "uci/commands.h"
#include "uci/options.h"
#include "uci/search_log.h"
#include "uci/search_setup.h"
#include "uci/uci.h"

namespace fuzz {

// A function-local static runs its initialiser on the first call only; later calls fall straight
// through.
void init_engine_once() {
    static const bool done = [] {
        init_engine_tables();
        init_threads();
        int null_fd = ::open("/dev/null", O_WRONLY);
        // Replacing descriptor 1 itself silences stdout however it is written; stderr stays open
        // for fail.
        if (null_fd < 0 || ::dup2(null_fd, 1) < 0) fail("set-up", "cannot open /dev/null");
        ::close(null_fd);
        return true;
    }();
    (void)done;
}

void reset_engine_state() {
    seed_random();
    init_uci_options();
    // One thread and a small table: the fuzzers run several at a time,
    // and a large table makes every "ucinewgame" slow.
    set_option_value("Threads", "1");
    set_option_value("Hash", "4");
    set_search_threads(1);
    tt_set_size(4);
    tt_clear();
    init_piece_square_tables(0);
    // Reads the options, so it has to follow init_uci_options.
    set_eval_weights(eval_weights_from_options(), White);
    Chess960Mode = false;
    reset_castling_tables();
    reset_root_position();
    Book.close();
    close_search_log();
}

void fail(const std::string &what, const std::string &detail) {
    std::fprintf(stderr, "fuzz failure: %s\n%s\n", what.c_str(), detail.c_str());
    std::fflush(stderr);
    std::abort();
}

int memory_file(const char *name) {
    int fd = ::memfd_create(name, 0);
    if (fd < 0) fail("set-up", std::string("cannot create memory file ") + name);
    return fd;
}

void rewrite_memory_file(int fd, const uint8_t *data, size_t size) {
    if (::ftruncate(fd, 0) != 0) fail("set-up", "cannot truncate memory file");
    size_t done = 0;
    // pwrite may store fewer bytes than asked, so the loop resumes at done.
    while (done < size) {
        ssize_t n = ::pwrite(fd, data + done, size - done, off_t(done));
        if (n <= 0) fail("set-up", "cannot write memory file");
        done += size_t(n);
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) fail("set-up", "cannot rewind memory file");
}

// The path opens the file only while fd itself stays open.
std::string memory_file_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace fuzz
