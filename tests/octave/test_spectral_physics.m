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

%!test
%! ## A lens, then RVLensForvard to near the focus and RVConvert, against RVLens + RVForvard on
%! ## a grid fine enough for both. With z = f/2 the spherical grid is half as large, so every
%! ## second spherical sample lies on a sample of the plain grid.
%! N = 256; size = 1; lambda = 1e-3; f = 20; z = 10;
%! F = RVBegin (size, lambda, N);
%! F = RVGaussAperture (0.12 / sqrt (2), 0, 0, 1, F);
%! P = RVForvard (z, RVLens (f, 0, 0, F));
%! S = RVConvert (RVLensForvard (f, z, F));
%! assert (real (S(N*N + 1)), 0.5, 1e-8);
%! assert (real (S(N*N + 4)), 0);
%! p = reshape (P(1:N*N), N, N) * exp (-1i * 6.283185308 / lambda * z);
%! s = reshape (S(1:N*N), N, N);
%! c = N/2 + 1;
%! a = s(c - N/2 : 2 : c + N/2 - 2, c - N/2 : 2 : c + N/2 - 2);
%! b = p(c - N/4 : c + N/4 - 1, c - N/4 : c + N/4 - 1);
%! assert (max (abs (a(:) - b(:))) / max (abs (b(:))), 0, 1e-4);

%!test
%! ## Through the focus: behind the focus the grid size turns negative and the samples are
%! ## stored in reverse order, so that read on a grid of side |size| the spot of a beam that
%! ## entered at x = 0.2 appears where its geometric image is, at x = -0.2.
%! N = 64; size = 1; lambda = 1e-5; f = 100;   # the spot hardly diffracts over 2 f
%! F = RVBegin (size, lambda, N);
%! F = RVGaussAperture (0.05, 0.2, 0, 1, F);
%! G = RVLensForvard (f, 2 * f, F);
%! assert (real (G(N*N + 1)), -size, 1e-6);
%! I = RVIntensity (0, G);
%! [~, k] = max (I(:));
%! [row, col] = ind2sub ([N N], k);
%! x = (col - 1 - N/2) * abs (real (G(N*N + 1))) / N;   # host column: outer index i, x
%! assert (x, -0.2, 2 * size / N);
