## t = bench_interleaved (fns, reps)
## Calls the functions of the cell array fns in turn, for reps rounds, and returns the seconds
## of every call: one row per round, one column per function. Calls in turn see the same state
## of a busy machine, so their ratios are steadier than those of separate runs.
function t = bench_interleaved (fns, reps)
  t = zeros (reps, numel (fns));
  for r = 1:reps
    for k = 1:numel (fns)
      tic; out = fns{k} (); t(r, k) = toc;
      clear out
    endfor
  endfor
endfunction
