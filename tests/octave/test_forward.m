## RVForward as a user sees it: banner, messages, and the physics on grids of other sizes and
## dimensions: the on-axis intensity behind a square, a Gaussian beam against its closed form,
## and odd grids handed on to the next propagation.

%!test
%! assert (evalc ("RVForward ()"), golden_banner ("RVForward"));

%!error <RVForward: expects four input arguments> G = RVForward (1, 1, RVBegin (1, 1, 8))
%!error <RVForward: expects one output argument> RVForward (1, 1, 8, RVBegin (1, 1, 8))
%!error <RVForward: Input must be real scalar.> G = RVForward (1, 1, 8i, RVBegin (1, 1, 8))
%!error <RVForward: The minimum grid-dimension of a Rayvault field is 8> G = RVForward (1, 1, 7.9, RVBegin (1, 1, 8))
%!error <RVForward: Input field is not a Rayvault field.> G = RVForward (1, 1, 7, "text")

%!function F = field_of (E, size, lambda)
%!  ## a field record holding the samples E(j, i) (row j: y, column i: x)
%!  N = rows (E);
%!  F = complex (zeros (N, N + 1));
%!  F(1:N*N) = E(:);
%!  F(N*N+1:N*N+3) = [size lambda N];
%!endfunction

%!function E = samples_of (F)
%!  N = rows (F);
%!  E = reshape (F(1:N*N), N, N);
%!endfunction

%!test
%! ## A square of 33 open cells on a 128-grid at Fresnel number (16.5 d)^2 / (lambda z) = 13.29:
%! ## on the axis I = 4 (C(u)^2 + S(u)^2)^2, u = sqrt (2 * 13.29), which is 0.9720563 (the
%! ## Fresnel integrals in decimal arithmetic, tests/unit/direct/forward_square_reference.py).
%! N = 128; L = 1e-3;
%! E = zeros (N);
%! E(49:81, 49:81) = 1;
%! G = RVForward (2.5e-3, L, N, field_of (E, L, 5e-7));
%! I = abs (samples_of (G)) .^ 2;
%! assert (I(N/2+1, N/2+1), 0.9720563, 1e-6);
%! ## the square is centred on sample N/2 + 1: mirror symmetric about it, and in x and y alike
%! assert (I(2:N, 2:N), flipud (I(2:N, 2:N)), 1e-12);
%! assert (I, I.', 1e-12);

%!test
%! ## Gaussian beam exp(-r^2 / w0^2) after z: exp(-r^2 / (w0^2 q)) / q with q = 1 + i z / zR
%! ## (no exp(ikz)), onto a grid of another size and dimension; width w0 sqrt (1 + (z/zR)^2).
%! N = 256; L = 4e-3; lambda = 1e-6; w0 = 2e-4;
%! zR = pi * w0^2 / lambda;
%! x = ((0:N-1) - N/2) * L / N;
%! [X, Y] = meshgrid (x);
%! F = field_of (exp (-(X.^2 + Y.^2) / w0^2), L, lambda);
%! for c = {[128 4e-3 1], [96 8e-3 3], [75 6e-3 2]}
%!   [Nout, S, m] = num2cell (c{1}){:};
%!   G = samples_of (RVForward (m * zR, S, Nout, F));
%!   xo = ((0:Nout-1) - floor (Nout/2)) * S / Nout;
%!   [Xo, Yo] = meshgrid (xo);
%!   q = 1 + 1i * m;
%!   want = exp (-(Xo.^2 + Yo.^2) / (w0^2 * q)) / q;
%!   assert (max (abs (G(:) - want(:))) / max (abs (want(:))), 0, 2e-3);
%!   I = abs (G) .^ 2;
%!   w = 2 * sqrt (sum (I(:) .* Xo(:).^2) / sum (I(:)));
%!   assert (w / (w0 * sqrt (1 + m^2)), 1, 2e-3);
%! endfor

%!test
%! ## Odd and non-power-of-two grids are fine; the parameter block describes the new grid.
%! F = RVBegin (1e-3, 633e-9, 16);
%! G = RVForward (0.01, 2e-3, 9.7, F);
%! assert (size (G), [9 10]);
%! assert (real (G(82:86)), [2e-3, 633e-9, 9, 0, 0]);

%!test
%! ## A field of odd dimension made by RVForward, propagated on by RVForward, equals a single
%! ## propagation over the whole distance (Fresnel propagators compose), off the axis too.
%! N = 256; L = 2.56e-3; lambda = 1e-6; w0 = 2e-4;
%! x = ((0:N-1) - N/2) * L / N;
%! [X, Y] = meshgrid (x);
%! F = field_of (exp (-((X - 3e-4).^2 + (Y + 2e-4).^2) / w0^2), L, lambda);
%! Nodd = 255; S = 2.55e-3;
%! G = samples_of (RVForward (0.03, S, Nodd, RVForward (0.02, S, Nodd, F)));
%! H = samples_of (RVForward (0.05, S, Nodd, F));
%! assert (max (abs (G(:) - H(:))) / max (abs (H(:))), 0, 2e-3);
