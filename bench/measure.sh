# Timing for the benchmark scripts, sourced by each. Needs $work (a scratch
# directory) set by the caller. Processor time is user + system: other work on a
# shared machine stretches the wall clock more than it, so both are shown.

# One run of a command, its output to $out (a file, or /dev/null) and its standard
# error to $work/stderr: prints "wall cpu peak_kb".
run_timed() {
  local out="$1"
  shift
  local real user sys
  { TIMEFORMAT='%3R %3U %3S'; time /usr/bin/time -f "%M" -o "$work/peak" "$@" > "$out" 2> "$work/stderr"; } 2> "$work/time"
  read -r real user sys < "$work/time"
  awk -v r="$real" -v u="$user" -v s="$sys" -v k="$(cat "$work/peak")" \
    'BEGIN { printf "%.3f %.3f %d\n", r, u + s, k }'
}

# The best wall and processor time of $runs runs and the largest resident set:
# prints "wall cpu peak_kb". A `prepare` command, when given as BEST_PREPARE, runs
# before each run.
best_of() {
  local out="$1"
  shift
  local best="" best_cpu="" peak=0 wall cpu kb
  for _ in $(seq "$runs"); do
    [ -n "${BEST_PREPARE:-}" ] && eval "$BEST_PREPARE"
    read -r wall cpu kb < <(run_timed "$out" "$@")
    if [ -z "$best" ] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$wall; fi
    if [ -z "$best_cpu" ] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then best_cpu=$cpu; fi
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$best $best_cpu $peak"
}

# A command and a yardstick run in turn, run by run, so a drift of the machine's
# speed hits both alike: prints "wall cpu best_wall_ratio best_cpu_ratio
# median_wall_ratio median_cpu_ratio" for the command, the ratios being yardstick
# over command.
paired() {
  local -n yardstick_command="$1"
  shift
  local walls=() cpus=() wall_ratios=() cpu_ratios=() wall cpu kb y_wall y_cpu
  for _ in $(seq "$runs"); do
    read -r wall cpu kb < <(run_timed /dev/null "$@")
    read -r y_wall y_cpu kb < <(run_timed /dev/null "${yardstick_command[@]}")
    walls+=("$wall")
    cpus+=("$cpu")
    wall_ratios+=("$(awk -v y="$y_wall" -v c="$wall" 'BEGIN { printf "%.2f", y / (c > 0 ? c : 0.001) }')")
    cpu_ratios+=("$(awk -v y="$y_cpu" -v c="$cpu" 'BEGIN { printf "%.2f", y / (c > 0 ? c : 0.001) }')")
  done
  local sorted
  best() { printf '%s\n' "$@" | sort -g | tail -n 1; }
  least() { printf '%s\n' "$@" | sort -g | head -n 1; }
  median() { sorted=$(printf '%s\n' "$@" | sort -g); echo "$sorted" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  echo "$(least "${walls[@]}") $(least "${cpus[@]}") $(best "${wall_ratios[@]}") $(best "${cpu_ratios[@]}") $(median "${wall_ratios[@]}") $(median "${cpu_ratios[@]}")"
}
