## RVForward against the same direct integration written in Octave: the one-axis Fresnel-integral
## factor built with vectorised Octave code (the integrals at the cell edges, then their
## differences along each row), then two complex matrix products through Octave's
## BLAS (OpenBLAS, on all the cores of the process, when it is installed), as time ratios measured
## in the same run on the same cores, from the best of several runs taken in turn (the median
## beside it). Each timed call starts a quarter of a second after the one before, so that
## OpenBLAS's threads, which spin for about 0.1 s after a product, are asleep again and every
## call has the cores to itself; a second line gives the same without the pauses.
##   octave-cli --eval "addpath([pwd '/build/mex']); run('bench/forward.m')"
1;  # a script file, not a function file

## The toolbox's Fresnel integrals, vectorised: the rational form below |x| = 1.6008, the
## asymptotic auxiliary functions above, 0.5 beyond |x| = 36974.
function [S, C] = fresnel_sc (x)
  sn = [-2.99181919401019853726E3, 7.08840045257738576863E5, -6.29741486205862506537E7, ...
        2.54890880573376359104E9, -4.42979518059697779103E10, 3.18016297876567817986E11];
  sd = [1, 2.81376268889994315696E2, 4.55847810806532581675E4, 5.17343888770096400730E6, ...
        4.19320245898111231129E8, 2.24411795645340920940E10, 6.07366389490084639049E11];
  cn = [-4.98843114573573548651E-8, 9.50428062829859605134E-6, -6.45191435683965050962E-4, ...
        1.88843319396703850064E-2, -2.05525900955013891793E-1, 9.99999999999999998822E-1];
  cd = [3.99982968972495980367E-12, 9.15439215774657478799E-10, 1.25001862479598821474E-7, ...
        1.22262789024179030997E-5, 8.68029542941784300606E-4, 4.12142090722199792936E-2, ...
        1.00000000000000000118E0];
  fn = [4.21543555043677546506E-1, 1.43407919780758885261E-1, 1.15220955073585758835E-2, ...
        3.45017939782574027900E-4, 4.63613749287867322088E-6, 3.05568983790257605827E-8, ...
        1.02304514164907233465E-10, 1.72010743268161828879E-13, 1.34283276233062758925E-16, ...
        3.76329711269987889006E-20];
  fd = [1, 7.51586398353378947175E-1, 1.16888925859191382142E-1, 6.44051526508858611005E-3, ...
        1.55934409164153020873E-4, 1.84627567348930545870E-6, 1.12699224763999035261E-8, ...
        3.60140029589371370404E-11, 5.88754533621578410010E-14, 4.52001434074129701496E-17, ...
        1.25443237090011264384E-20];
  gn = [5.04442073643383265887E-1, 1.97102833525523411709E-1, 1.87648584092575249293E-2, ...
        6.84079380915393090172E-4, 1.15138826111884280931E-5, 9.82852443688422223854E-8, ...
        4.45344415861750144738E-10, 1.08268041139020870318E-12, 1.37555460633261799868E-15, ...
        8.36354435630677421531E-19, 1.86958710162783235106E-22];
  gd = [1, 1.47495759925128324529E0, 3.37748989120019970451E-1, 2.53603741420338795122E-2, ...
        8.14679107184306179049E-4, 1.27545075667729118702E-5, 1.04314589657571990585E-7, ...
        4.60680728146520428211E-10, 1.10273215066240270757E-12, 1.38796531259578871258E-15, ...
        8.39158816283118707363E-19, 1.86958710162783236342E-22];
  a = abs (x);
  a2 = a .^ 2;
  S = 0.5 * ones (size (x));
  C = S;
  k = a2 < 2.5625;
  t = a2(k) .^ 2;
  S(k) = a(k) .* a2(k) .* polyval (sn, t) ./ polyval (sd, t);
  C(k) = a(k) .* polyval (cn, t) ./ polyval (cd, t);
  k = ! k & a <= 36974;
  t = pi * a2(k);
  u = 1 ./ (t .^ 2);
  f = 1 - u .* polyval (fn, u) ./ polyval (fd, u);
  g = (1 ./ t) .* polyval (gn, u) ./ polyval (gd, u);
  s = sin (pi / 2 * a2(k));
  c = cos (pi / 2 * a2(k));
  C(k) = 0.5 + (f .* s - g .* c) ./ (pi * a(k));
  S(k) = 0.5 - (f .* c + g .* s) ./ (pi * a(k));
  S = sign (x) .* S;
  C = sign (x) .* C;
endfunction

## F(i, k) = [C(a+) - C(a-)] + i [S(a+) - S(a-)], a+- = (2 X +- d) w, X = xi_k - x_i: the
## integrals at the N + 1 cell edges of each row, then their differences.
function F = axis_factor (N, d, Np, dp, w)
  edges = ((0:N) - fix (N / 2) - 0.5) * d;
  x = ((0:Np-1) - fix (Np / 2)) * dp;
  [S, C] = fresnel_sc (2 * w * (edges - x.'));
  F = complex (diff (C, 1, 2), diff (S, 1, 2));
endfunction

## The same propagation as RVForward(z, NewSize, NewNumber, F); with `products` the two matrix
## products alone, on the factor built beforehand.
function G = in_octave (z, new_size, Np, F, Fx)
  N = rows (F);
  size = real (F(N*N + 1)); lambda = real (F(N*N + 2));
  if (nargin < 5)
    Fx = axis_factor (N, size / N, Np, new_size / Np, sqrt (1 / ((lambda + lambda) * z)));
  endif
  ## Sample (i, j) is element i N + j: the matrix of the samples is E^T, and (F E F^T)^T is
  ## F E^T F^T.
  U = (-0.5i) * (Fx * reshape (F(1:N*N), N, N) * Fx.');
  G = complex (zeros (Np, Np + 1));
  G(1:Np*Np) = U(:);
  G(Np*Np + (1:5)) = [new_size, lambda, Np, real(F(N*N + 4)), fix(real (F(N*N + 5)))];
endfunction

addpath (fullfile (fileparts (mfilename ("fullpath")), "common"));
blas = strtrim (strsplit (version ("-blas"), "\n"){1});
bench_info ("octave_blas", blas);
printf ("\nRVForward against the same integration in Octave (alternating runs, %d cores)\n",
        nproc ());
printf ("Octave's BLAS: %s\n", blas);
printf ("%5s %11s %11s %11s %11s %11s %9s %8s %12s\n", "N", "RVForward", "(median)",
        "Octave", "(median)", "products", "speed-up", "vs prod", "max rel diff");
z = 0.05; size = 1e-3; lambda = 633e-9;
for N = [128 256 512]
  F = RVBegin (size, lambda, N);
  F = RVCircAperture (size / 3, 0, 0, F);
  reps = max (5, round (20 * (256 / N)^2));
  G1 = RVForward (z, size, N, F);
  G2 = in_octave (z, size, N, F);
  d = max (abs (G1(1:N*N) - G2(1:N*N))) / max (abs (G2(1:N*N)));
  clear G1 G2
  Fx = axis_factor (N, size / N, N, size / N, sqrt (1 / ((lambda + lambda) * z)));
  fns = {@() RVForward(z, size, N, F), @() in_octave(z, size, N, F), ...
         @() in_octave(z, size, N, F, Fx)};
  t = bench_interleaved (fns, min (reps, 20), 0.25);
  b = min (t);
  printf ("%5d %11.4f %11.4f %11.4f %11.4f %11.4f %9.2f %8.2f %12.2e\n", N, b(1),
          median (t(:, 1)), b(2), median (t(:, 2)), b(3), b(2) / b(1), b(3) / b(1), d);
  bench_report (sprintf ("forward_octave_%d", N), t(:, 1), t(:, 2));
  ## the same without the pauses: RVForward then starts while OpenBLAS's threads still spin
  t = bench_interleaved (fns, max (5, round (reps / 4)));
  b = min (t);
  printf ("%5s %11.4f %11.4f %11.4f %11.4f %11.4f %9.2f %8.2f   (no pause)\n", "", b(1),
          median (t(:, 1)), b(2), median (t(:, 2)), b(3), b(2) / b(1), b(3) / b(1));
endfor
