## What a user sees of RVSteps in Octave: banner, messages, and beam optics in a medium.

%!shared banner
%! banner = "****************************************************************************************************\n\n\tRayvault for Matlab Optical Toolbox\n\n\tRVSteps propagates the field in a number of small steps using the finite difference method.\n\n\tUSAGE:\n\tFout=RVSteps(dz, Nsteps, n, Fin);\n\n\twith:\n\tdz     = propagation distance\n\tNsteps = number of steps. The routine outputs after Nsteps*dz\n\tn      = square array with the same dimension as the field containing the (complex) refractive index of the medium.\n\tFin    = the input field\n\tFout   = the output field\n\n****************************************************************************************************\n\n";

## Positions on the propagator's grid: spacing size/(N - 1), centred on sample N/2.
%!function [X, Y] = steps_grid (N, s)
%!  x = ((0:N-1) - floor (N / 2)) * (s / (N - 1));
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
%!error <Input field is not a Rayvault field.> G = RVSteps (0.1, -1, ones (8), "abc")
%!error <must be square and must have equal dimensions as the input field.> G = RVSteps (0.1, 1, ones (8, 9), RVBegin (1, 1, 8))
%!error <Spherical coordinates not allowed. Use RVConvert first.>
%! F = RVBegin (1, 1e-3, 8);
%! F(8*8 + 4) = 1e-9;
%! G = RVSteps (0.1, 1, ones (8), F);

%!test
%! ## no steps: only the closing refraction exp(i (n - 1) k dz/8), k = 6.283185308/lambda
%! F = RVBegin (1, 5e-4, 16);
%! F(1:256) = (1:256) / 256 + 0.5i;
%! n = 1 + reshape ((0:255) / 255, 16, 16) + 0.3i;
%! G = RVSteps (2e-3, 0, n, F);
%! want = F(:, 1:16) .* exp (1i * (real (n) - 1) * 0.25 * (6.283185308 / 5e-4) * 1e-3);
%! assert (G(:, 1:16), want, 1e-12);
%! assert (real (G(16*16 + (1:5))), [1, 5e-4, 16, 0, 0]);

%!test
%! ## in n = 1 a Gaussian widens as w0 sqrt(1 + (z/zR)^2)
%! N = 64; s = 1; lambda = 1e-3; w0 = 0.08;
%! [X, Y] = steps_grid (N, s);
%! F = RVBegin (s, lambda, N);
%! F(:, 1:N) = exp (-(X.^2 + Y.^2) / w0^2);
%! zR = pi * w0^2 / lambda;
%! G = RVSteps (zR / 40, 40, ones (N), F);
%! I = abs (G(:, 1:N)).^2;
%! w = 2 * sqrt (sum (I(:) .* X(:).^2) / sum (I(:)));
%! assert (w / (w0 * sqrt (2)), 1, 0.02);

%!test
%! ## a uniform imaginary index scales the power as exp(imag(n) z); a real n equals complex(n, 0)
%! N = 32; s = 1; [X, Y] = steps_grid (N, s);
%! F = RVBegin (s, 1e-3, N);
%! F(:, 1:N) = exp (-(X.^2 + Y.^2) / 0.1^2);
%! P = @(G) sum (sum (abs (G(:, 1:N)).^2));
%! G0 = RVSteps (0.05, 20, ones (N), F);
%! G1 = RVSteps (0.05, 20, complex (ones (N), -0.2 * ones (N)), F);
%! assert (P (G1) / P (G0), exp (-0.2), 5e-3 * exp (-0.2));
%! assert (RVSteps (0.05, 3, complex (ones (N), zeros (N)), F), RVSteps (0.05, 3, ones (N), F));
