## t = bench_interleaved (fns, reps)
## t = bench_interleaved (fns, reps, settle)
## Calls the functions of the cell array fns in turn, for reps rounds, and returns the seconds
## of every call: one row per round, one column per function. Calls in turn see the same state
## of a busy machine, so their ratios are steadier than those of separate runs. With settle,
## each call starts that many seconds after the one before ended: OpenBLAS's threads spin on
## the cores for about 0.1 s after each of its products, and a call timed within that while
## shares the cores with them.
function t = bench_interleaved (fns, reps, settle)
  if (nargin < 3)
    settle = 0;
  endif
  t = zeros (reps, numel (fns));
  for r = 1:reps
    for k = 1:numel (fns)
      if (settle > 0)
        pause (settle);
      endif
      tic; out = fns{k} (); t(r, k) = toc;
      clear out
    endfor
  endfor
endfunction
