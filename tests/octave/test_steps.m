## What a user sees of RVSteps in Octave: banner, messages, and beam optics in a medium.

%!shared banner
%! banner = golden_banner ("RVSteps");

## Positions of the samples of a field: spacing size/N, centred on sample N/2.
%!function [X, Y] = steps_grid (N, s)
%!  x = ((0:N-1) - floor (N / 2)) * (s / N);
%!  [X, Y] = meshgrid (x, x);
%!endfunction

%!test
%! out = evalc ("RVSteps ()");
%! assert (out, banner);

%!test
%! F = RVBegin (1, 1e-3, 8);
%! n = ones (8);
%! out = evalc ("try, G = RVSteps (0.1, 1, n, F, 1); catch err, end");
%! assert (out, banner);
%! assert (err.message, "RVSteps: RVSteps expects four input arguments");

%!error <Z must be a real scalar.> G = RVSteps (1i, 1, ones (8), RVBegin (1, 1, 8))
%!error <Number of steps must be real scalar.> G = RVSteps (0.1, [1 2], ones (8), RVBegin (1, 1, 8))
%!error <Number of steps must be a positive number.> G = RVSteps (0.1, -1, ones (8), RVBegin (1, 1, 8))
%!error <Number of steps must be a positive number.> G = RVSteps (0.1, NaN, ones (8), RVBegin (1, 1, 8))
%!error <Input field is not a Rayvault field.> G = RVSteps (0.1, -1, ones (8), "abc")
%!error <must be square and must have equal dimensions as the input field.> G = RVSteps (0.1, 1, ones (8, 9), RVBegin (1, 1, 8))
%!error <must be square and must have equal dimensions as the input field.> G = RVSteps (0.1, 1, ones (8, 1, 8), RVBegin (1, 1, 8))
%!error <Spherical coordinates not allowed. Use RVConvert first.>
%! F = RVBegin (1, 1e-3, 8);
%! F(8*8 + 4) = 1e-9;
%! G = RVSteps (0.1, 1, ones (8), F);

%!test
%! ## no steps propagate over no distance: the field comes back unchanged
%! F = RVBegin (1, 5e-4, 16);
%! F(1:256) = (1:256) / 256 + 0.5i;
%! n = 1 + reshape ((0:255) / 255, 16, 16) + 0.3i;
%! assert (RVSteps (2e-3, 0, n, F), F);
%! assert (RVSteps (2e-3, 0.7, n, F), F);

%!test
%! ## a uniform index adds the phase k (n - 1) z: n = 1.5 over 0.1 mm at 633 nm is 496.30 rad
%! N = 32; s = 1e-3; lambda = 633e-9;
%! F = RVGaussAperture (2e-4, 0, 0, 1, RVBegin (s, lambda, N));
%! for Nsteps = [1, 100]
%!   A = RVSteps (1e-4 / Nsteps, Nsteps, ones (N), F);
%!   B = RVSteps (1e-4 / Nsteps, Nsteps, 1.5 * ones (N), F);
%!   c = N / 2 + 1;
%!   assert (abs (B(c, c) / A(c, c) - exp (1i * 2 * pi / lambda * 0.5 * 1e-4)) < 1e-6);
%! endfor

%!test
%! ## in n = 1 a Gaussian widens as w0 sqrt(1 + (z/zR)^2)
%! ## (the three-point second difference spreads it about (dx/w0)^2 less: 0.4 % at w0 = 8 dx)
%! N = 64; s = 1; lambda = 1e-3; w0 = 8 * s / N;
%! [X, Y] = steps_grid (N, s);
%! F = RVBegin (s, lambda, N);
%! F(:, 1:N) = exp (-(X.^2 + Y.^2) / w0^2);
%! zR = pi * w0^2 / lambda;
%! G = RVSteps (zR / 40, 40, ones (N), F);
%! I = abs (G(:, 1:N)).^2;
%! w = 2 * sqrt (sum (I(:) .* X(:).^2) / sum (I(:)));
%! assert (w / (w0 * sqrt (2)), 1, 0.008);

%!test
%! ## an intensity absorption coefficient alpha, written n = 1 - 1i * alpha, damps the power as
%! ## exp(-alpha z) at every wavelength; a real n equals complex(n, 0)
%! N = 32; s = 1; [X, Y] = steps_grid (N, s);
%! P = @(G) sum (sum (abs (G(:, 1:N)).^2));
%! alpha = 0.2; z = 1;
%! for lambda = [1e-3, 2.5e-4]
%!   F = RVBegin (s, lambda, N);
%!   F(:, 1:N) = exp (-(X.^2 + Y.^2) / 0.1^2);
%!   G0 = RVSteps (z / 20, 20, ones (N), F);
%!   G1 = RVSteps (z / 20, 20, ones (N) - 1i * alpha, F);
%!   assert (P (G1) / P (G0), exp (-alpha * z), 5e-3 * exp (-alpha * z));
%! endfor
%! assert (RVSteps (0.05, 3, complex (ones (N), zeros (N)), F), RVSteps (0.05, 3, ones (N), F));

%!test
%! ## the lines of a sweep are solved on several threads: any number of them gives the same field
%! N = 160; s = 1; [X, Y] = steps_grid (N, s);
%! F = RVBegin (s, 1e-3, N);
%! F(:, 1:N) = exp (-((X - 0.05).^2 + Y.^2) / 0.1^2) .* exp (2i * X);
%! n = 1 + 0.02 * exp (-(X.^2 + Y.^2) / 0.2^2) - 1i * 0.01 * (1 + X);
%! saved = getenv ("RAYVAULT_THREADS");
%! unwind_protect
%!   setenv ("RAYVAULT_THREADS", "1");
%!   G1 = RVSteps (0.01, 3, n, F);
%!   for threads = {"2", "3", "8"}
%!     setenv ("RAYVAULT_THREADS", threads{1});
%!     assert (RVSteps (0.01, 3, n, F), G1);
%!   endfor
%! unwind_protect_cleanup
%!   setenv ("RAYVAULT_THREADS", saved);
%! end_unwind_protect
