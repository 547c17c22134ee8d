## What a user sees of RVInterpol in Octave.

%!shared banner, N, L, F, re, im
%! banner = golden_banner ("RVInterpol");
%! N = 10; L = 2e-3;
%! [b, a] = ndgrid (0:N-1);            # a: outer index (columns), b: inner index (rows)
%! re = sin (1.3 * a + 0.2 * b .^ 2);
%! im = cos (0.7 * a .* b) - 0.1 * b;
%! F = complex (zeros (N, N + 1));
%! F(1:N*N) = re(:) + 1i * im(:);
%! F(N*N+1:N*N+5) = [L 633e-9 N 0.5 2.7];

%!test
%! ## identity call: every sample comes back exactly, the outermost rows and columns included
%! G = RVInterpol (L, N, 0, 0, 0, 1, F);
%! assert (size (G), [N N+1]);
%! assert (G(1:N*N), F(1:N*N));
%! assert (real (G(N*N+1:N*N+5)), [L 633e-9 N 0.5 2]);

%!test
%! ## 256 -> 512 samples on the same span: an off-axis beam stays where it is
%! M = 256; S = 5e-3; w = 3e-4; x0 = 1e-3;
%! [y, x] = ndgrid (((0:M-1) - M/2) * S / M);
%! B = complex (zeros (M, M + 1));
%! B(1:M*M) = exp (-((x(:) - x0).^2 + y(:).^2) / w^2);
%! B(M*M+1:M*M+3) = [S 1e-6 M];
%! G = RVInterpol (S, 2 * M, 0, 0, 0, 1, B);
%! I = abs (reshape (G(1:4*M*M), 2 * M, 2 * M)) .^ 2;
%! [y2, x2] = ndgrid (((0:2*M-1) - M) * S / (2 * M));
%! assert (sum (I(:) .* x2(:)) / sum (I(:)), x0, 1e-4 * x0);
%! assert (sum (I(:) .* y2(:)) / sum (I(:)), 0, 1e-9);

%!test
%! ## magnification 2 of a bilinear field f(x, y) (x, y in old spacings): f(x/2, y/2)/2
%! f = @(x, y) 1 + 0.5 * x - 0.25 * y + 0.125 * x .* y;
%! [y, x] = ndgrid ((0:N-1) - N/2);
%! B = complex (zeros (N, N + 1));
%! B(1:N*N) = f (x(:), y(:));
%! B(N*N+1:N*N+3) = [1 1 N];
%! G = RVInterpol (1, N, 0, 0, 0, 2, B);
%! S = reshape (G(1:N*N), N, N);
%! assert (real (S), f (x / 2, y / 2) / 2, 1e-12);
%! ## the intensity is quartered at the centre
%! assert (abs (S(N/2+1, N/2+1)) ^ 2, abs (f (0, 0)) ^ 2 / 4, 1e-12);

%!test
%! ## magnification -1 is a half turn with a change of sign; 90 degrees turns +x toward +y
%! Nn = 9;
%! P = complex (zeros (Nn, Nn + 1));
%! P(Nn*Nn+1:Nn*Nn+3) = [1 1 Nn];
%! P((4 + 2) * Nn + 4 + 1) = 1;        # sample at x = +2 spacings, y = 0
%! H = reshape (RVInterpol (1, Nn, 0, 0, 0, -1, P)(1:Nn*Nn), Nn, Nn);
%! assert (H(5, 3), -1, 1e-12);         # now at x = -2
%! assert (nnz (abs (H) > 1e-9), 1);
%! R = reshape (RVInterpol (1, Nn, 0, 0, 90, 1, P)(1:Nn*Nn), Nn, Nn);
%! assert (R(7, 5), 1, 1e-8);           # now at y = +2 (row index 7)
%! assert (nnz (abs (R) > 1e-6), 1);

%!test
%! ## a shift of one new spacing moves the field by one column
%! h = 1.8e-3 / 12;
%! A = reshape (RVInterpol (1.8e-3, 12, 0, 0, 20, 1, F)(1:144), 12, 12);
%! B = reshape (RVInterpol (1.8e-3, 12, h, 0, 20, 1, F)(1:144), 12, 12);
%! assert (B(:, 2:end), A(:, 1:end-1), 1e-12);

%!test
%! ## a larger new grid is 0 outside the old span, from the first to the last old sample
%! G = RVInterpol (3 * L, 16, 0, 0, 0, 1, F);
%! S = reshape (G(1:256), 16, 16);
%! x = ((0:15) - 8) * 3 * L / 16;
%! out = x < -5 * L / 10 | x > 4 * L / 10;
%! assert (all (S(out, :)(:) == 0));
%! assert (all (S(:, out)(:) == 0));
%! assert (nnz (S(! out, ! out)), nnz (! out) ^ 2);

%!test
%! out = evalc ("RVInterpol ()");
%! assert (out, banner);

%!error <New grid dimension must be at least 5x5 points.> G = RVInterpol (1, 4.9, 0, 0, 0, 1, RVBegin (1, 1, 8));
%!error <RVInterpol: expects seven input arguments> G = RVInterpol (1, 8, 0, 0, 0, 1);
%!error <expects one output argument> RVInterpol (1, 8, 0, 0, 0, 1, RVBegin (1, 1, 8));
%!error <Input must be real scalar.> G = RVInterpol (1, 8, 0, 0, 1i, 1, RVBegin (1, 1, 8));
%!error <Input field is not a Rayvault field.> G = RVInterpol (1, 8, 0, 0, 0, 1, ones (8, 8));
%!error <Input field is not a Rayvault field.> G = RVInterpol (1, 8, 0, 0, 0, 1, single (RVBegin (1, 1, 8)));
