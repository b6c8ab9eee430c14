#!/bin/sh
# Plays Vorpelt at several "UCI_Elo" settings against rated engines and
# prints, for each pair, the score and the rating it implies: the
# opponent's rating plus the logistic Elo difference of the score.
#
# Usage: tools/calibrate_elo.sh [ENGINE] PAIR...
#   ENGINE  the Vorpelt binary (default build/vorpelt)
#   PAIR    SETTING:OPPONENT[,OPPONENT...], e.g. 1800:fairymax,hoichess;
#           an opponent vNNNN=R is Vorpelt itself at UCI_Elo NNNN, taken
#           as rated R (to anchor settings below the weakest engine)
# Environment: GAMES per pair (40), TC (5+0.05), CONCURRENCY (3), OUT
# (a directory for the PGN and the logs, default a new one under /tmp).
#
# The opponents' ratings are approximate CCRL 40/15 figures for the
# Debian versions named below (README, "Playing strength"). All play
# with one thread, no pondering and their own default hash; Vorpelt with
# Threads 1, Hash 16, Ponder and OwnBook off.
set -u
engine=build/vorpelt
case ${1:-} in *:*) ;; ?*) engine=$1; shift ;; esac
[ $# -gt 0 ] || { sed -n '2,12p' "$0"; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)
match=$(dirname "$engine")/vorpelt-match
[ -x "$match" ] || match=$here/build/vorpelt-match
games=${GAMES:-40}
tc=${TC:-5+0.05}
concurrency=${CONCURRENCY:-3}
out=${OUT:-$(mktemp -d /tmp/calibrate-elo.XXXXXX)}
mkdir -p "$out/home"
startpos=$out/startpos.epd
echo "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" > "$startpos"

vorpelt_words() {
    echo "cmd=$engine option.Threads=1 option.Hash=16 option.Ponder=false option.OwnBook=false" \
        "option.UCI_LimitStrength=true option.UCI_Elo=$1"
}

# NAME -> "RATING|engine words|openings": fairymax has no setboard, so it
# plays from the start position (the other side's choices vary the games).
opponent() {
    case $1 in
    fairymax) echo "1950|cmd=/usr/games/fairymax proto=xboard|$startpos" ;;
    hoichess) echo "2000|cmd=/usr/games/hoichess proto=xboard|" ;;
    sjeng) echo "2150|cmd='env HOME=$out/home /usr/games/sjeng' proto=xboard|" ;;
    phalanx) echo "2400|cmd='/usr/games/phalanx -l-' proto=xboard|" ;;
    gnuchess) echo "2700|cmd='/usr/games/gnuchess --uci' option.Hash=16|" ;;
    toga2) echo "2900|cmd=/usr/games/toga2 option.Hash=16 option.Threads=1|" ;;
    v[0-9]*=*)
        setting=${1#v}
        echo "${setting#*=}|$(vorpelt_words "${setting%%=*}")|"
        ;;
    *) return 1 ;;
    esac
}

printf '%-8s %-10s %6s %8s %7s %8s  %s\n' setting opponent games score rated implied faults
: > "$out/results.txt"
for pair in "$@"; do
    setting=${pair%%:*}
    for name in $(echo "${pair#*:}" | tr ',' ' '); do
        entry=$(opponent "$name") || { echo "unknown opponent $name" >&2; exit 2; }
        rating=${entry%%|*}
        rest=${entry#*|}
        words=${rest%|*}
        openings=${rest##*|}
        label=$(echo "$name" | sed 's/=.*//')
        log=$out/$setting-$label.log
        eval "\"$match\" --engine $(vorpelt_words "$setting") name=v$setting \
            --engine $words name=$label --tc $tc --timemargin 100 --games $games \
            --concurrency $concurrency --seed $setting ${openings:+--openings $openings} \
            --adjudicate draw=movenumber:40,moves:8,score:10 \
            --pgn $out/$setting-$label.pgn" > "$log" 2>&1
        score=$(grep '^Score of' "$log" | tail -1)
        # Only the faults that happened, as "name: kind N".
        faults=$(grep '^Faults' "$log" | tail -1 | sed 's/^Faults: //' | awk -F'; ' '{
            for (i = 1; i <= NF; i++) {
                name = substr($i, 1, index($i, ":") - 1); n = split(substr($i, index($i, ":") + 2), k, ", ");
                for (j = 1; j <= n; j++) if (k[j] !~ / 0$/) printf "%s: %s ", name, k[j];
            }
        }')
        echo "$score" | awk -v s="$setting" -v o="$label" -v r="$rating" -v f="$faults" '{
            split($0, a, ": "); split(a[2], w, " ");
            n = w[1] + w[3] + w[5];
            if (n == 0) { printf "%-8s %-10s %6d %8s %7d %8s  no games\n", s, o, 0, "-", r, "-"; exit }
            p = (w[1] + w[5] / 2) / n; q = p;
            if (q < 0.5 / n) q = 0.5 / n; if (q > 1 - 0.5 / n) q = 1 - 0.5 / n;
            d = -400 * log(1 / q - 1) / log(10);
            bad = f == "" ? "none" : f;
            printf "%-8s %-10s %6d %5.1f/%-3d %6d %8d  %s\n", s, o, n, w[1] + w[5] / 2, n, r, r + d, bad
        }' | tee -a "$out/results.txt"
    done
done

# Per setting, the performance over all its games: the rating whose
# expected score against those opponents is the score made (a clean
# sweep counts as half a game short of it).
echo
printf '%-8s %6s %8s %11s\n' setting games score performance
awk '$3 > 0 { split($4, a, "/"); n[$1] += $3; p[$1] += a[1]; k[$1]++;
              r[$1, k[$1]] = $5; g[$1, k[$1]] = $3 }
    END {
        for (s in n) {
            want = p[s]; if (want < 0.5) want = 0.5; if (want > n[s] - 0.5) want = n[s] - 0.5;
            lo = 0; hi = 4000;
            for (it = 0; it < 60; it++) {
                mid = (lo + hi) / 2; e = 0;
                for (i = 1; i <= k[s]; i++) e += g[s, i] / (1 + 10 ^ ((r[s, i] - mid) / 400));
                if (e < want) lo = mid; else hi = mid;
            }
            printf "%-8s %6d %8.1f %11d\n", s, n[s], p[s], lo
        }
    }' "$out/results.txt" | sort -n
