## bench_info (key, text)
## Prints a line of context (thread counts, libraries) for the summary table of
## scripts/bench.sh: RVINFO <key> <text>.
function bench_info (key, text)
  printf ("RVINFO %s %s\n", key, text);
endfunction
