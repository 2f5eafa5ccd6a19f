# Sourced by the frame-rate benchmarks: reading a saver's DRIFTGLOW_TRACE=frames lines and its
# CPU time.

# cpu_ticks PID: user plus system time of the process and its threads, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# trace_row NAME TRACE SKIP TICKS START END: a table row from the trace's frames lines after the
# first SKIP lines: mean fps, size and path, and TICKS clock ticks over END - START seconds in cores.
trace_row() {
  tail -n +"$(($3 + 1))" "$2" | awk -v name="$1" -v ticks="$4" -v hz="$(getconf CLK_TCK)" -v start="$5" -v end="$6" '
    /^frames:/ { fps += $2; n++; size = $4; path = $5 }
    END {
      if (n == 0) { printf "%-10s %-10s %-8s %8s %8s\n", name, "-", "-", "no frames", "-"; exit }
      printf "%-10s %-10s %-8s %8.1f %8.2f\n", name, size, path, fps / n, ticks / hz / (end - start)
    }'
}
