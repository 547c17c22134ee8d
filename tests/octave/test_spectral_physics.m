## Spectral propagation against analytic optics and against a plain lens-and-propagate run.

%!test
%! ## Gaussian beam: w(z) = w0 sqrt(1 + (z/zR)^2), from the second moment of the intensity.
%! N = 256; size = 1e-2; lambda = 1e-6; w0 = 4e-4;
%! zR = pi * w0^2 / lambda;
%! F = RVBegin (size, lambda, N);
%! F = RVGaussAperture (w0 / sqrt (2), 0, 0, 1, F);
%! x = ((0:N-1) - N/2) * size / N;
%! [X, Y] = meshgrid (x, x);
%! I0 = RVIntensity (0, F);
%! w_start = 2 * sqrt (sum (I0(:) .* X(:).^2) / sum (I0(:)));
%! assert (w_start / w0, 1, 1e-3);
%! for zr = [0.5 1 2 3]
%!   I = RVIntensity (0, RVForvard (zr * zR, F));
%!   w = 2 * sqrt (sum (I(:) .* X(:).^2) / sum (I(:)));
%!   assert (w / (w0 * sqrt (1 + zr^2)), 1, 5e-3);
%! endfor

%!function [cx, cy] = centroid (G)
%!  ## intensity centroid in the field's own coordinates, x = (i - N/2) size / N, stored size
%!  N = rows (G);
%!  I = abs (reshape (G(1:N*N), N, N)).^2;     # host rows: j (y); host columns: i (x)
%!  x = ((0:N-1) - floor (N/2)) * real (G(N*N + 1)) / N;
%!  cx = sum (I, 1) * x' / sum (I(:));
%!  cy = x * sum (I, 2) / sum (I(:));
%!endfunction

%!test
%! ## An off-axis beam at (+16, +8) cells through a lens, by RVLensForvard, against RVLens and
%! ## RVForvard on a grid of the same spacing and four times the side, at planes of grid scale
%! ## Cs = (f1 - z)/f1: in front of the lens (Cs = 2), before the focus (1/2), behind it (-1/2,
%! ## -1, -2), and for a diverging lens back through its virtual focus (-1) and behind the lens
%! ## (2). Geometry puts the centroid on the ray x0 (1 - z/f): inverted behind a focus, upright
%! ## elsewhere, read with the stored size. Every sample of the smaller grid lies on one of the
%! ## larger, where RVConvert's result times the plane-wave phase exp(i k z), which RVLensForvard
%! ## leaves out, equals the plain one.
%! N = 128; M = 4 * N; size = 1; lambda = 6e-4; w = 0.06 / sqrt (2);
%! x0 = 16 * size / N; y0 = 8 * size / N;
%! F = RVGaussAperture (w, x0, y0, 1, RVBegin (size, lambda, N));
%! B = RVGaussAperture (w, x0, y0, 1, RVBegin (M * size / N, lambda, M));
%! for c = [10 2; 10 0.5; 10 -0.5; 10 -1; 10 -2; -10 -1; -10 2]'
%!   f = c(1); Cs = c(2);
%!   f1 = 1 / (1 / f + lambda / (1e7 * size^2));
%!   z = f1 * (1 - Cs);
%!   G = RVLensForvard (f, z, F);
%!   assert (real (G(N*N + 1)), abs (Cs) * size, 1e-12);
%!   [gx, gy] = centroid (G);
%!   assert ([gx gy], [x0 y0] * (1 - z / f), 1e-8);
%!   P = RVForvard (z, RVLens (f, 0, 0, B));
%!   [px, py] = centroid (P);
%!   assert ([px py], [x0 y0] * (1 - z / f), 1e-8);   # RVLens: 6.2831852 for 2 pi
%!   S = RVConvert (G);
%!   s = reshape (S(1:N*N), N, N);
%!   p = reshape (P(1:M*M), M, M);
%!   u = -N/4 : N/4 - 1;
%!   a = N/2 + 1 + u * max (1, 1 / abs (Cs));
%!   b = M/2 + 1 + u * max (1, abs (Cs));
%!   pw = exp (1i * 6.283185308 / lambda * z);
%!   assert (max (max (abs (s(a, a) * pw - p(b, b)))) / max (abs (p(:))), 0, 5e-5);
%! endfor

%!test
%! ## Behind the focus an on-axis beam stays on the centre sample N/2 (host index N/2 + 1), the
%! ## point about which RVConvert lays the spherical phase.
%! N = 64; size = 1; lambda = 2.5e-4;
%! F = RVGaussAperture (0.05 * sqrt (2), 0, 0, 1, RVBegin (size, lambda, N));
%! for z = [30 45 100]
%!   G = RVLensForvard (20, z, F);
%!   [gx, gy] = centroid (G);
%!   assert ([gx gy], [0 0], 1e-12);
%!   I = abs (reshape (G(1:N*N), N, N));
%!   [~, k] = max (I(:));
%!   [row, col] = ind2sub ([N N], k);
%!   assert ([row col], [N/2 + 1, N/2 + 1]);
%! endfor
