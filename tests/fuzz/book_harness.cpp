// Any bytes as a Polyglot book. Probed in a few positions and along the
// lines its own moves lead to, it names only legal moves (or none).
#include <string>

#include "core/notation.h"
#include "core/random.h"
#include "fuzz/harnesses.h"
#include "movegen/movegen.h"
#include "uci/book.h"

namespace {

// Positions whose keys the seed books hold: castling both ways, an
// en-passant capture, promotions, Chess960 rooks.
const char *const ProbePositions[] = {
    StartFen,
    "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 4 8",
    "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1",
    "1n2k3/P5P1/8/8/8/8/1p5p/4K1N1 w - - 0 1",
    "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1",
};
constexpr int LineLength = 8;

}  // namespace

void fuzz_book(const uint8_t *data, size_t size) {
    fuzz::init_engine_once();
    static const int file = fuzz::memory_file("fuzz-book");
    fuzz::rewrite_memory_file(file, data, size);
    seed_random();
    Book.close();
    Book.open(fuzz::memory_file_path(file));

    for (const char *fen : ProbePositions) {
        Position pos{};
        if (!set_from_fen(pos, fen)) fuzz::fail("probe position rejected", fen);
        std::string line;
        for (int ply = 0; ply < LineLength; ply++) {
            Move m = Book.get_move(pos);
            if (m == MoveNone) break;
            MoveListEntry list[MaxMoves];
            int n = collect_legal_moves(pos, list);
            bool legal = false;
            for (int i = 0; i < n; i++) legal = legal || list[i].move == m;
            if (!legal)
                fuzz::fail("illegal book move " + move_to_uci(m),
                           std::string("from ") + fen + " after" + line);
            UndoState u;
            make_move(pos, m, u);
            line += " " + move_to_uci(m);
        }
    }
    Book.close();
}
