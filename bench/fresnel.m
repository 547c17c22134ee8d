## RVFresnel against the same propagation written by hand in Octave: the cell-integrated Fresnel
## kernel on the doubled grid, its cell integrals taken by Gauss-Legendre quadrature (Octave has
## no Fresnel integral of its own), and the linear convolution by fft2 on the 2N x 2N grid, with
## Octave's default FFTW threads; as a time ratio measured in the same run, on the same cores,
## calls alternating. Then RVFresnel at N = 2048 on 1, 2, 4 and 8 threads.
##   octave-cli --eval "addpath([pwd '/build/mex']); run('bench/fresnel.m')"
1;  # a script file, not a function file

## Nodes and weights of n-point Gauss-Legendre quadrature on [-1, 1], from the eigenvalues of
## the Jacobi matrix of the Legendre polynomials.
function [x, w] = gauss_legendre (n)
  b = 0.5 ./ sqrt (1 - (2 * (1:n-1)).^(-2));
  [V, L] = eig (diag (b, 1) + diag (b, -1));
  [x, k] = sort (diag (L));
  w = 2 * V(1, k).^2;
endfunction

## f(D) = F(c (D + 1/2)) - F(c (D - 1/2)), F(x) = C(x) + i S(x), for D = 0 .. N-1: the integral
## of exp(i pi t^2 / 2) over each cell, each cell cut into pieces across which the phase turns
## by at most a radian.
function f = cell_integrals (c, N)
  [x, w] = gauss_legendre (10);
  pieces = max (1, ceil (pi * c^2 * N));
  h = c / pieces;
  lo = c * ((0:N-1).' - 0.5);
  f = zeros (N, 1);
  for p = 0:pieces-1
    t = lo + p * h + h / 2 * (1 + x.');
    f += h / 2 * (exp (0.5i * pi * t.^2) * w.');
  endfor
endfunction

function G = by_hand (z, F)
  ## What a user writes: the separable kernel on the doubled grid (offset D at index D mod 2N),
  ## the zero-padded field, the product of their spectra, and the plane-wave phase.
  N = rows (F);
  size = real (F(N*N + 1)); lambda = real (F(N*N + 2));
  c = size / N * sqrt (2 / (lambda * z));
  f = cell_integrals (c, N);
  g = zeros (2*N, 1);
  g(1:N) = f;
  g(N+2:2*N) = flipud (f(2:N));
  K = -0.5i * (g * g.');
  U = zeros (2*N);
  U(1:N, 1:N) = reshape (F(1:N*N), N, N);
  V = ifft2 (fft2 (U) .* fft2 (K));
  G = F;
  G(1:N*N) = V(1:N, 1:N)(:) * exp (1i * 6.283185308 / lambda * z);
endfunction

addpath (fullfile (fileparts (mfilename ("fullpath")), "common"));
z = 0.2; size = 5e-3; lambda = 633e-9;
printf ("\nRVFresnel against the hand-written convolution in Octave (alternating runs)\n");
printf ("FFTW threads in Octave: %d, cores: %d\n", fftw ("threads"), nproc ());
printf ("%6s %11s %11s %11s %11s %9s %12s\n", "N", "RVFresnel", "(median)", "by hand",
        "(median)", "speed-up", "max |diff|");
for N = [512 1024 2048]
  F = RVBegin (size, lambda, N);
  F = RVRectAperture (size / 3, size / 3, 0, 0, 0, F);
  reps = max (3, round (6 * (512 / N)^2));
  G1 = RVFresnel (z, F);
  G2 = by_hand (z, F);
  d = max (abs (G1(1:N*N) - G2(1:N*N)));
  clear G1 G2
  t = bench_interleaved ({@() RVFresnel(z, F), @() by_hand(z, F)}, reps);
  printf ("%6d %11.4f %11.4f %11.4f %11.4f %9.2f %12.2e\n", N, min (t(:, 1)), median (t(:, 1)),
          min (t(:, 2)), median (t(:, 2)), min (t(:, 2)) / min (t(:, 1)), d);
  bench_report (sprintf ("fresnel_octave_%d", N), t(:, 1), t(:, 2));
endfor

counts = [1 2 4 8];
t = bench_threads (@() RVFresnel (z, F), counts, 3);
printf ("\nRVFresnel at N = %d on a given number of threads (RAYVAULT_THREADS), in turn\n", N);
printf ("%8s %12s %12s %10s\n", "threads", "seconds", "(median)", "speed-up");
for k = 1:numel (counts)
  printf ("%8d %12.4f %12.4f %10.2f\n", counts(k), min (t(:, k)), median (t(:, k)),
          min (t(:, 1)) / min (t(:, k)));
  if (k > 1)
    bench_report (sprintf ("speedup_fresnel_%d", counts(k)), t(:, k), t(:, 1));
  endif
endfor
