## RVSteps against the same alternating-direction scheme written vectorised in Octave: every
## line of a sweep solved at once as one sparse tridiagonal system (Octave hands those to LAPACK),
## the matrices and the refraction factors built once per run, as a user would. Both run on the
## cores this process may use (restrict them with taskset); the table gives the time per step and
## the ratios from one run, calls alternating, then RVSteps' speed-up over one thread at N = 512.
##   octave-cli --eval "addpath([pwd '/build/mex']); run('bench/steps.m')"
1;  # a script file, not a function file

## The diagonal's imaginary part gamma at every position of every line of one sweep, lines as
## columns: the z-derivative 2k/h, the medium's absorption and the absorbing edge layers.
function g = diagonal (n_im, N, lambda, C, D, first_sweep)
  two_pi = 6.283185308;
  t_hi = fix (0.4 * N + (floor (N / 2) + 1));
  t_lo = fix (-0.4 * N + (floor (N / 2) + 1));
  m = (1:N).';
  g = C + (n_im * (-two_pi)) / lambda;
  low = zeros (N, 1);
  if first_sweep
    low(m <= t_lo) = ((t_lo - m(m <= t_lo) + 1) / t_lo) .^ 2;
  else
    low(m <= t_lo) = ((t_lo - m(m <= t_lo)) / t_lo) .^ 2;
  endif
  high = zeros (N, 1);
  high(m >= t_hi) = ((m(m >= t_hi) - t_hi) / (N + 1 - t_hi)) .^ 2;
  lines = 0:N-1;
  twice = ones (1, N);
  if first_sweep
    twice(mod (lines, 2) == 0) = 2;  # the second line of each pair of the first sweep
  endif
  g = g - low * D - high * (D * twice);
endfunction

## The block-diagonal tridiagonal matrix of the unknowns 2 .. N-2 (1-based positions) of the
## solved lines 1 .. last (0-based), stacked line after line.
function M = sweep_matrix (g, N, dx2, last)
  n = N - 3;
  d = -2 / dx2 + 1i * g(2:N-2, 2:last+1);
  off = repmat ([ones(n - 1, 1); 0], last, 1) / dx2;
  off = off(1:end-1);
  M = spdiags ([[off; 0], d(:), [0; off]], [-1 0 1], n * last, n * last);
endfunction

## One sweep on T, lines as columns: right-hand sides from the samples before the sweep, all
## lines solved at once, line 0 cleared, lines beyond the last left as they are.
function T = sweep (T, M, C, dx2, N, last)
  L = 2:last+1;
  m = 2:N-2;
  Ec = T(m, L);
  p = 1i * C * Ec - (T(m, L + 1) - 2 * Ec + T(m, L - 1)) / dx2;
  u = M \ p(:);
  T(:, L) = 0;
  T(m, L) = reshape (u, N - 3, last);
  T(:, 1) = 0;
endfunction

function G = adi_steps (dz, Nsteps, n, F)
  N = rows (F);
  s = real (F(N*N + 1)); lambda = real (F(N*N + 2));
  S = reshape (F(1:N*N), N, N).';  # S(i+1, j+1): outer index i, inner j
  if Nsteps >= 1
    k = 6.283185308 / lambda; h = dz / 2;
    C = (12.566370616 / lambda) / h;
    D = ((-10 / h) / Nsteps) * k;
    dx2 = (s / N) ^ 2;
    last = 2 * floor ((N - 2) / 2);
    nr = real (n).'; ni = imag (n).';
    MX = sweep_matrix (diagonal (ni, N, lambda, C, D, true), N, dx2, last);
    MY = sweep_matrix (diagonal (ni.', N, lambda, C, D, false), N, dx2, last);
    P_end = exp (1i * (nr - 1) * (0.5 * k * h));
    P = exp (1i * (nr - 1) * (k * h));
    S = S .* P_end;
    for step = 1:Nsteps
      if step > 1
        S = S .* P;
      endif
      S = sweep (S, MX, C, dx2, N, last);
      S = S .* P;
      S = sweep (S.', MY, C, dx2, N, last).';
    endfor
    S = S .* P_end;
  endif
  G = F;
  G(1:N*N) = S.'(:);
endfunction

function n = medium (N, s)
  x = ((0:N-1) - floor (N / 2)) * (s / N);
  [X, Y] = meshgrid (x, x);
  n = 1 + 2e-3 * exp (-(X.^2 + Y.^2) / (0.2 * s)^2) - 1e-4i * (1 + X / s);
endfunction

## RVSteps on `threads` threads (a string; "" leaves RAYVAULT_THREADS as it is).
function G = steps_on (threads, dz, Nsteps, n, F)
  saved = getenv ("RAYVAULT_THREADS");
  if (! isempty (threads))
    setenv ("RAYVAULT_THREADS", threads);
  endif
  G = RVSteps (dz, Nsteps, n, F);
  if (isempty (saved))
    unsetenv ("RAYVAULT_THREADS");
  else
    setenv ("RAYVAULT_THREADS", saved);
  endif
endfunction

addpath (fullfile (fileparts (mfilename ("fullpath")), "common"));
s = 5e-3; lambda = 1e-6; dz = 2e-4; Nsteps = 20;
cores = nproc ();
threads = getenv ("RAYVAULT_THREADS");
if (isempty (threads))
  threads = sprintf ("%d", cores);
endif
printf ("\nRVSteps against the same ADI scheme vectorised in Octave (ms per step, alternating\n");
printf ("runs, best and median; Octave's sparse solves and array operations run on one core,\n");
printf ("RVSteps on one thread and on %s, with %d cores)\n", threads, cores);
printf ("%6s %15s %15s %7s %15s %7s %12s\n", "N", "Octave", "1 thread", "ratio", ...
        sprintf ("%s threads", threads), "ratio", "max rel diff");
for N = [256 512 1024]
  F = RVGaussAperture (s / 8, 0, 0, 1, RVBegin (s, lambda, N));
  n = medium (N, s);
  G1 = RVSteps (dz, Nsteps, n, F);
  G2 = adi_steps (dz, Nsteps, n, F);
  d = max (abs (G1(1:N*N) - G2(1:N*N))) / max (abs (G2(1:N*N)));
  clear G1 G2
  reps = max (3, round (6 * (256 / N)^2));
  t = bench_interleaved ({@() adi_steps(dz, Nsteps, n, F), ...
                          @() steps_on("1", dz, Nsteps, n, F), ...
                          @() steps_on("", dz, Nsteps, n, F)}, reps);
  ms = 1e3 * [min(t); median(t)] / Nsteps;
  printf ("%6d %7.3f %7.3f %7.3f %7.3f %7.1f %7.3f %7.3f %7.1f %12.1e\n", N, ms(:, 1), ...
          ms(:, 2), ms(1, 1) / ms(1, 2), ms(:, 3), ms(1, 1) / ms(1, 3), d);
  bench_report (sprintf ("steps_octave_%d", N), t(:, 3), t(:, 1));
endfor

N = 512;
F = RVGaussAperture (s / 8, 0, 0, 1, RVBegin (s, lambda, N));
n = medium (N, s);
counts = [1 2 4 8];
t = bench_threads (@() RVSteps (dz, Nsteps, n, F), counts, 4);
printf ("\nRVSteps at N = %d on a given number of threads (RAYVAULT_THREADS), in turn\n", N);
printf ("%8s %14s %14s %10s\n", "threads", "ms per step", "(median)", "speed-up");
for k = 1:numel (counts)
  printf ("%8d %14.3f %14.3f %10.2f\n", counts(k), 1e3 * min (t(:, k)) / Nsteps,
          1e3 * median (t(:, k)) / Nsteps, min (t(:, 1)) / min (t(:, k)));
  if (k > 1)
    bench_report (sprintf ("speedup_steps_%d", counts(k)), t(:, k), t(:, 1));
  endif
endfor
