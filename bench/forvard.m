## RVForvard against the same propagation written by hand in Octave (fft2/ifft2 and the Fresnel
## transfer function, one FFTW thread), as a time ratio measured in the same run.
##   octave-cli --eval "addpath('build/mex'); run('bench/forvard.m')"
1;  # a script file, not a function file

function t = best_time (fn, reps)
  t = inf;
  for r = 1:reps
    tic; out = fn (); t = min (t, toc);
  endfor
endfunction

function G = by_hand (z, F)
  ## What a user writes: transfer function on the centred frequency grid, shifted to FFT order.
  N = rows (F);
  size = real (F(N*N + 1)); lambda = real (F(N*N + 2));
  u = reshape (F(1:N*N), N, N);
  f = ((0:N-1) - N/2) / size;
  [FX, FY] = meshgrid (f, f);
  H = ifftshift (exp (-1i * pi * lambda * z * (FX.^2 + FY.^2)));
  v = ifft2 (fft2 (u) .* H) * exp (1i * 2 * pi / lambda * abs (z));
  G = F;
  G(1:N*N) = v(:);
endfunction

try
  fftw ("threads", 1);
catch
end_try_catch
z = 0.3; size = 5e-3; lambda = 633e-9;
printf ("\nRVForvard against the hand-written propagation in Octave (best of several runs)\n");
printf ("%6s %14s %14s %10s %14s\n", "N", "RVForvard s", "by hand s", "speed-up", "max |diff|");
for N = [512 1024 2048]
  F = RVBegin (size, lambda, N);
  F = RVCircAperture (size / 6, 0, 0, F);
  reps = max (3, round (8 * (512 / N)^2));
  G1 = RVForvard (z, F);
  G2 = by_hand (z, F);
  d = max (abs (G1(1:N*N) - G2(1:N*N)));
  t1 = best_time (@() RVForvard (z, F), reps);
  t2 = best_time (@() by_hand (z, F), reps);
  printf ("%6d %14.4f %14.4f %10.2f %14.2e\n", N, t1, t2, t2 / t1, d);
endfor
