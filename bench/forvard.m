## RVForvard against the same propagation written by hand in Octave: fft2 and ifft2 on Octave's
## own FFTW threads (its default), the transfer function and the plane-wave factor computed once
## beforehand, as a user who propagates many fields over one distance would cache them. Then
## RVForvard on 1, 2, 4 and 8 threads. Time ratios are measured in the same run, calls
## alternating, from the best of several each (the median beside it). RVForvard runs on
## RAYVAULT_THREADS threads, or on every core the process may use.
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

function F = test_field (N)
  F = RVBegin (5e-3, 633e-9, N);
  F = RVGaussAperture (5e-3 / 8, 5e-3 / 20, 0, 1, F);
endfunction

addpath (fullfile (fileparts (mfilename ("fullpath")), "common"));
z = 0.3; lambda = 633e-9;
cores = nproc ();
threads = getenv ("RAYVAULT_THREADS");
if (isempty (threads))
  threads = sprintf ("%d", cores);
endif
bench_info ("octave_fftw_threads", sprintf ("%d", fftw ("threads")));
printf ("\nRVForvard (%s threads, %d cores) against the hand-written propagation in Octave\n",
        threads, cores);
printf ("(fft2/ifft2 on %d FFTW threads, cached transfer function), alternating runs\n",
        fftw ("threads"));
printf ("%6s %11s %11s %11s %11s %9s %12s\n", "N", "RVForvard", "(median)", "by hand",
        "(median)", "speed-up", "max |diff|");
for N = [1024 2048 4096]
  F = test_field (N);
  H = cached_transfer (N, 5e-3, lambda, z);
  G1 = RVForvard (z, F);
  G2 = by_hand (F, H);
  d = max (abs (G1(1:N*N) - G2(1:N*N))) / max (abs (G2(1:N*N)));
  clear G1 G2
  reps = max (4, round (6 * (1024 / N)^2));
  t = bench_interleaved ({@() RVForvard(z, F), @() by_hand(F, H)}, reps);
  printf ("%6d %11.4f %11.4f %11.4f %11.4f %9.2f %12.2e\n", N, min (t(:, 1)), median (t(:, 1)),
          min (t(:, 2)), median (t(:, 2)), min (t(:, 2)) / min (t(:, 1)), d);
  bench_report (sprintf ("forvard_octave_%d", N), t(:, 1), t(:, 2));
  clear H
endfor

N = 2048;
F = test_field (N);
counts = [1 2 4 8];
t = bench_threads (@() RVForvard (z, F), counts, 5);
printf ("\nRVForvard at N = %d on a given number of threads (RAYVAULT_THREADS), in turn\n", N);
printf ("%8s %12s %12s %10s\n", "threads", "seconds", "(median)", "speed-up");
for k = 1:numel (counts)
  printf ("%8d %12.4f %12.4f %10.2f\n", counts(k), min (t(:, k)), median (t(:, k)),
          min (t(:, 1)) / min (t(:, k)));
  if (k > 1)
    bench_report (sprintf ("speedup_forvard_%d", counts(k)), t(:, k), t(:, 1));
  endif
endfor
