## RVSteps against the same alternating-direction scheme written vectorised in Octave: every
## line of a sweep solved at once as one sparse tridiagonal system (Octave hands those to LAPACK),
## the matrices and the refraction factors built once per run, as a user would. Both run on the
## cores this process may use (restrict them with taskset); the table gives the time per step and
## the ratios from one run, then RVSteps' speed-up over one thread at N = 512.
##   octave-cli --eval "addpath('build/mex'); run('bench/steps.m')"
1;  # a script file, not a function file

function t = best_time (fn, reps)
  t = inf;
  for r = 1:reps
    tic; out = fn (); t = min (t, toc);
  endfor
endfunction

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

## Time per step of RVSteps on `threads` threads ("" for as many as there are cores).
function t = steps_time (threads, dz, Nsteps, n, F, reps)
  setenv ("RAYVAULT_THREADS", threads);
  t = best_time (@() RVSteps (dz, Nsteps, n, F), reps) / Nsteps;
endfunction

s = 5e-3; lambda = 1e-6; dz = 2e-4; Nsteps = 20;
saved = getenv ("RAYVAULT_THREADS");
cores = nproc ();
printf ("\nRVSteps against the same ADI scheme vectorised in Octave (ms per step, best of runs;\n");
printf ("Octave's sparse solves and array operations run on one core, RVSteps on one and on all %d)\n", cores);
printf ("%6s %11s %11s %8s %11s %8s %13s\n", "N", "Octave", "1 thread", "ratio", ...
        sprintf ("%d threads", cores), "ratio", "max rel diff");
for N = [256 512 1024]
  F = RVGaussAperture (s / 8, 0, 0, 1, RVBegin (s, lambda, N));
  n = medium (N, s);
  G1 = RVSteps (dz, Nsteps, n, F);
  G2 = adi_steps (dz, Nsteps, n, F);
  d = max (abs (G1(1:N*N) - G2(1:N*N))) / max (abs (G2(1:N*N)));
  reps = max (2, round (6 * (256 / N)^2));
  t_oct = best_time (@() adi_steps (dz, Nsteps, n, F), reps) / Nsteps;
  t_one = steps_time ("1", dz, Nsteps, n, F, reps + 2);
  t_all = steps_time ("", dz, Nsteps, n, F, reps + 2);
  printf ("%6d %11.3f %11.3f %8.1f %11.3f %8.1f %13.1e\n", N, 1e3 * t_oct, 1e3 * t_one, ...
          t_oct / t_one, 1e3 * t_all, t_oct / t_all, d);
endfor

N = 512;
F = RVGaussAperture (s / 8, 0, 0, 1, RVBegin (s, lambda, N));
n = medium (N, s);
printf ("\nRVSteps at N = %d against one thread (the same run's times)\n", N);
printf ("%8s %14s %10s\n", "threads", "ms per step", "speed-up");
t1 = steps_time ("1", dz, Nsteps, n, F, 4);
printf ("%8d %14.3f %10.2f\n", 1, 1e3 * t1, 1);
for threads = [2 4 8]
  t = steps_time (sprintf ("%d", threads), dz, Nsteps, n, F, 4);
  printf ("%8d %14.3f %10.2f\n", threads, 1e3 * t, t1 / t);
endfor
setenv ("RAYVAULT_THREADS", saved);
