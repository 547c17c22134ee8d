## t = bench_threads (fn, counts, reps)
## Calls fn with RAYVAULT_THREADS set to each of counts in turn, for reps rounds, and returns
## the seconds of every call: one row per round, one column per thread count. The variable is
## set outside the timed call and restored at the end.
function t = bench_threads (fn, counts, reps)
  saved = getenv ("RAYVAULT_THREADS");
  t = zeros (reps, numel (counts));
  for r = 1:reps
    for k = 1:numel (counts)
      setenv ("RAYVAULT_THREADS", sprintf ("%d", counts(k)));
      tic; out = fn (); t(r, k) = toc;
      clear out
    endfor
  endfor
  if (isempty (saved))
    unsetenv ("RAYVAULT_THREADS");
  else
    setenv ("RAYVAULT_THREADS", saved);
  endif
endfunction
