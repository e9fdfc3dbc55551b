#!/usr/bin/env bash
# The team's dictionary on a PostgreSQL server this script starts in a scratch
# directory (on a Unix socket, no TCP port) and stops at the end: team-init and
# import of a 1,000,000-line TSV; translate of 1,000,000 lines (3,000,000 in the
# three-line layout) with --dict URI against the same records in a local file;
# the first sync into an empty local dictionary; a sync with 100 changes on each
# side; a sync with nothing to move; and 50 clients syncing at once, each with 1,000
# terms of its own and 100 shared ones, conflicting edits and one client stopped;
# then import, first sync, export and a 100-change sync at 10,000,000 terms. Wall-clock and
# processor time (user + system) of each.
set -euo pipefail
build="$1"
bin="$build/bin"
cli="$bin/lochelper-cli"
work=$(mktemp -d)
chmod 755 "$work"
runs=3
source "$(dirname "$0")/measure.sh"

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2> /dev/null | sort -V | tail -n 1)
[ -x "$pg_bin/initdb" ] || { echo "PostgreSQL is not installed (make bench installs it)"; exit 1; }
# The server refuses to run as root.
as_server() { if [ "$(id -u)" = 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi; }
mkdir "$work/pg"
[ "$(id -u)" = 0 ] && chown nobody "$work/pg"
server_user=$(as_server id -un)
as_server "$pg_bin/initdb" -D "$work/pg/data" -A trust -U "$server_user" --no-sync > /dev/null
as_server "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/log" -w \
  -o "-k $work/pg -c listen_addresses= -F" start > /dev/null
trap 'as_server "$pg_bin/pg_ctl" -D "$work/pg/data" -m immediate -w stop > /dev/null; rm -rf "$work"' EXIT
uri() { echo "postgresql://$server_user@/$1?host=$work/pg"; }
new_database() { "$pg_bin/psql" -q "$(uri postgres)" -c "CREATE DATABASE $1"; }

line() {
  awk -v l="$1" -v t="$2" -v c="$3" -v k="$4" \
    'BEGIN { printf "%-52s %6.2f s  cpu %5.2f s  peak %6.1f MB\n", l, t, c, k / 1024 }'
}
once() {
  local label="$1" wall cpu kb
  shift
  read -r wall cpu kb < <(run_timed /dev/null "$@")
  line "$label" "$wall" "$cpu" "$kb"
  sed 's/^/  /' "$work/stderr"
}

awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "term %d\t术语%d\n", i, i }' > "$work/big.tsv"
new_database big
team=$(uri big)
once "team-init" "$cli" --dict "$team" team-init
once "import 1,000,000-line TSV into the team" "$cli" --dict "$team" import "$work/big.tsv"
"$cli" --dict "$work/local.edb" import "$work/big.tsv" 2> /dev/null

awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "K%d=Term %d\r\nK%d=Term %d\r\n\r\n", i, i, i, i }' \
  > "$work/three.txt"
read -r local_wall local_cpu local_kb < <(best_of /dev/null "$cli" --dict "$work/local.edb" \
  --input "$work/three.txt" translate)
read -r team_wall team_cpu team_kb < <(best_of /dev/null "$cli" --dict "$team" \
  --input "$work/three.txt" translate)
line "translate 3,000,000 lines, local file" "$local_wall" "$local_cpu" "$local_kb"
line "translate 3,000,000 lines, --dict URI" "$team_wall" "$team_cpu" "$team_kb"
awk -v a="$team_wall" -v b="$local_wall" -v c="$team_cpu" -v d="$local_cpu" \
  'BEGIN { printf "  team/local: wall %.2fx, cpu %.2fx (best of %d each)\n", a / b, c / d, '"$runs"' }'

once "first sync into an empty local dictionary" "$cli" --dict "$work/first.edb" sync "$team"
# 100 new terms in the team from another client, 100 here.
awk 'BEGIN { for (i = 0; i < 100; i++) printf "team new %d\t新%d\n", i, i }' > "$work/team100.tsv"
awk 'BEGIN { for (i = 0; i < 100; i++) printf "local new %d\t本%d\n", i, i }' > "$work/local100.tsv"
"$cli" --dict "$team" import "$work/team100.tsv" 2> /dev/null
"$cli" --dict "$work/first.edb" import "$work/local100.tsv" 2> /dev/null
once "sync, 100 changes each side, 1,000,000 terms" "$cli" --dict "$work/first.edb" sync "$team"
once "sync with nothing to move, 1,000,000 terms" "$cli" --dict "$work/first.edb" sync "$team"

# 50 clients at once, twice: each with 1,000 terms of its own and 100 shared ones,
# and in the second round each gives shared term 0 its own translation (a conflict
# for all but one). One client is stopped (SIGSTOP) in the middle of its first
# sync and let go only after the others' second round: they must not wait for it.
new_database crowd
crowd=$(uri crowd)
"$cli" --dict "$crowd" team-init 2> /dev/null
clients=50
for c in $(seq $clients); do
  mkdir -p "$work/m$c" # a member's own machine: a dictionary's lock covers its directory
  awk -v c="$c" 'BEGIN { for (i = 0; i < 1000; i++) printf "client %d term %d\t词%d\n", c, i, i
                         for (i = 0; i < 100; i++) printf "shared term %d\t共%d\n", i, i }' \
    > "$work/c$c.tsv"
  "$cli" --dict "$work/m$c/c.edb" import "$work/c$c.tsv" 2> /dev/null
done
sync_client() {
  "$cli" --dict "$work/m$1/c.edb" sync "$crowd" > "$work/c$1.out$2" 2> "$work/c$1.err$2"
}
start=$(date +%s.%N)
sync_client 1 1 &
stalled=$!
sleep 0.05
kill -STOP "$stalled" 2> /dev/null || true
for c in $(seq 2 $clients); do sync_client "$c" 1 & done
for job in $(jobs -p); do [ "$job" = "$stalled" ] || wait "$job" || true; done
# Each gives shared term 0 its own translation, as dictedit would save it.
for c in $(seq 2 $clients); do
  python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("UPDATE dictionary SET \"中文\" = ? WHERE \"英文\" = ?", ("译者" + sys.argv[2], "shared term 0"))
db.commit()' "$work/m$c/c.edb" "$c"
done
for c in $(seq 2 $clients); do sync_client "$c" 2 & done
for job in $(jobs -p); do [ "$job" = "$stalled" ] || wait "$job" || true; done
end=$(date +%s.%N)
kill -CONT "$stalled" 2> /dev/null || true
wait "$stalled" || true
"$cli" --dict "$crowd" export "$work/crowd.tsv" 2> /dev/null
final=$(grep '^shared term 0	' "$work/crowd.tsv" | cut -f2)
# Every client's edit is the team's final value or kept in its conflict file.
lost=0
failed=0
for c in $(seq 2 $clients); do
  grep -q "pulled" "$work/c$c.err2" || failed=$((failed + 1))
  [ "$final" = "译者$c" ] && continue
  grep -q "^shared term 0	.*	译者$c\$" "$work/m$c/c.edb.conflicts.txt" 2> /dev/null || lost=$((lost + 1))
done
awk -v s="$start" -v e="$end" -v n="$clients" \
  'BEGIN { printf "%-52s %6.2f s\n", n " clients at once, two rounds, one stopped mid-sync", e - s }'
terms=$(wc -l < "$work/crowd.tsv")
unique=$(cut -f1 "$work/crowd.tsv" | sort -u | wc -l)
echo "  team: $terms terms ($unique distinct); second-round syncs failed: $failed of $((clients - 1));"
echo "  edits of a shared term neither the team's value nor in the client's conflict file: $lost"

# Ten times the terms: import, the first sync into an empty dictionary, export and a
# sync with 100 changes each side, with their peak memory (the goal: under 1 GB each).
new_database ten
ten=$(uri ten)
"$cli" --dict "$ten" team-init 2> /dev/null
awk 'BEGIN { for (i = 0; i < 10000000; i++) printf "term %d\t术语%d\n", i, i }' > "$work/ten.tsv"
once "import 10,000,000-line TSV into the team" "$cli" --dict "$ten" import "$work/ten.tsv"
rm -f "$work/ten.tsv"
once "first sync, 10,000,000 terms" "$cli" --dict "$work/ten.edb" sync "$ten"
once "export 10,000,000 terms to TSV" "$cli" --dict "$ten" export "$work/ten-out.tsv"
rm -f "$work/ten-out.tsv"
"$cli" --dict "$ten" import "$work/team100.tsv" 2> /dev/null
"$cli" --dict "$work/ten.edb" import "$work/local100.tsv" 2> /dev/null
once "sync, 100 changes each side, 10,000,000 terms" "$cli" --dict "$work/ten.edb" sync "$ten"
