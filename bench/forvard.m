## RVForvard against the same propagation written by hand in Octave: fft2 and ifft2 on Octave's
## own FFTW threads (its default), the transfer function and the plane-wave factor computed once
## beforehand, as a user who propagates many fields over one distance would cache them. Then
## RVForvard on 1, 2, 4 and 8 threads. Time ratios are measured in the same run, calls
## alternating, best of several each.
##   octave-cli --eval "addpath([pwd '/build/mex']); run('bench/forvard.m')"
1;  # a script file, not a function file

function H = cached_transfer (N, size, lambda, z)
  ## on the centred frequency grid, shifted to the order of fft2
  f = ((0:N-1) - N/2) / size;
  [FX, FY] = meshgrid (f, f);
  H = ifftshift (exp (-1i * pi * lambda * z * (FX.^2 + FY.^2)));
  H *= exp (1i * 6.283185308 / lambda * abs (z));
endfunction

function G = by_hand (F, H)
  N = rows (F);
  v = ifft2 (fft2 (reshape (F(1:N*N), N, N)) .* H);
  G = F;
  G(1:N*N) = v(:);
endfunction

## Best times of two calls made alternately, so that both see the same state of the machine.
function [t1, t2] = alternating (fn1, fn2, reps)
  t1 = t2 = inf;
  for r = 1:reps
    tic; out = fn1 (); t1 = min (t1, toc);
    tic; out = fn2 (); t2 = min (t2, toc);
  endfor
endfunction

function F = test_field (N)
  F = RVBegin (5e-3, 633e-9, N);
  F = RVGaussAperture (5e-3 / 8, 5e-3 / 20, 0, 1, F);
endfunction

z = 0.3; lambda = 633e-9;
cores = nproc ();
unsetenv ("RAYVAULT_THREADS");
printf ("\nRVForvard (all %d cores) against the hand-written propagation in Octave\n", cores);
printf ("(fft2/ifft2 on %d FFTW threads, cached transfer function), best of alternating runs\n",
        fftw ("threads"));
printf ("%6s %14s %14s %10s %14s\n", "N", "RVForvard s", "by hand s", "speed-up", "max |diff|");
for N = [1024 2048 4096]
  F = test_field (N);
  H = cached_transfer (N, 5e-3, lambda, z);
  G1 = RVForvard (z, F);
  G2 = by_hand (F, H);
  d = max (abs (G1(1:N*N) - G2(1:N*N))) / max (abs (G2(1:N*N)));
  reps = max (3, round (6 * (1024 / N)^2));
  [t1, t2] = alternating (@() RVForvard (z, F), @() by_hand (F, H), reps);
  printf ("%6d %14.4f %14.4f %10.2f %14.2e\n", N, t1, t2, t2 / t1, d);
  clear G1 G2 H
endfor

N = 2048;
F = test_field (N);
printf ("\nRVForvard at N = %d on a given number of threads (RAYVAULT_THREADS), best of 5\n", N);
printf ("%8s %12s %10s\n", "threads", "seconds", "speed-up");
t = zeros (1, 4);
counts = [1 2 4 8];
for k = 1:numel (counts)
  setenv ("RAYVAULT_THREADS", sprintf ("%d", counts(k)));
  t(k) = inf;
  for r = 1:5
    tic; G = RVForvard (z, F); t(k) = min (t(k), toc);
  endfor
  printf ("%8d %12.4f %10.2f\n", counts(k), t(k), t(1) / t(k));
endfor
unsetenv ("RAYVAULT_THREADS");
