## RVFresnel and RVLensFresnel as a user sees them: banners, messages, the closed-form on-axis
## intensity behind a square aperture, and agreement with the spectral method and with a lens
## followed by a plain propagation.

%!function F = field_of (E, size, lambda)
%!  ## A field from an N x N sample matrix: host column = outer index i (x), row = j (y).
%!  N = rows (E);
%!  F = complex (zeros (N, N + 1));
%!  F(:, 1:N) = E;
%!  F(N*N + (1:5)) = [size, lambda, N, 0, 0];
%!endfunction

%!function E = samples_of (F)
%!  E = F(:, 1:rows (F));
%!endfunction

%!test
%! assert (evalc ("RVFresnel ()"), golden_banner ("RVFresnel"));
%! assert (evalc ("RVLensFresnel ()"), golden_banner ("RVLensFresnel"));

%!error <RVFresnel: RVFresnel expects two input arguments> G = RVFresnel (1)
%!error <RVFresnel: RVFresnel expects one output argument> RVFresnel (1, RVBegin (1, 1, 8))
%!error <RVFresnel: Input must be real scalar.> G = RVFresnel ([1 2], RVBegin (1, 1, 8))
%!error <RVFresnel: Argument must be larger than zero.> G = RVFresnel (0, RVBegin (1, 1, 8))
%!error <RVFresnel: Input field is not a Rayvault field.> G = RVFresnel (1, "text")
%!error <RVFresnel: Input field is not a Rayvault field.> G = RVFresnel (-1, "text")
%!error <RVFresnel: Input field is not a Rayvault field.> G = RVFresnel (1, ones (8, 8))
%!error <RVLensFresnel: expects three input arguments> G = RVLensFresnel (1, 1)
%!error <RVLensFresnel: Input must be real scalar.> G = RVLensFresnel (1i, 1, RVBegin (1, 1, 8))
%!error <RVLensFresnel: 2nd argument must be larger than zero.> G = RVLensFresnel (1, -2, RVBegin (1, 1, 8))
%!error <RVLensFresnel: Cannot propagate behind the focus in RVLensFresnel \(use RVLensForvard\).>
%! G = RVLensFresnel (0.5, 1, RVBegin (1e-3, 1e-6, 8));

%!test
%! ## Only f is checked as a real scalar: a complex z is read by its real part, a vector or a
%! ## single by its first value.
%! F = RVBegin (1e-3, 1e-6, 16);
%! G = RVLensFresnel (2, 0.5, F);
%! assert (RVLensFresnel (2, 0.5 + 3i, F), G);
%! assert (RVLensFresnel (2, [0.5 -1 7], F), G);
%! assert (RVLensFresnel (2, single (0.5), F), G);

%!test
%! ## A distance with no numeric value at all is refused with a message that names it.
%! F = RVBegin (1e-3, 1e-6, 16);
%! for z = {[], {}, {1}, struct("a", 1), @sin, "", single([]), zeros(1, 0)}
%!   try
%!     G = RVLensFresnel (2, z{1}, F);
%!     error ("no error for a %s", class (z{1}));
%!   catch err
%!     assert (err.message, "RVLensFresnel: Distance z must be a numeric value.");
%!   end_try_catch
%! endfor

%!test
%! ## The case that showed the fault of earlier versions: a square of 33 x 33 open cells
%! ## (RVRectAperture) on a 128-grid at the Fresnel number a^2/(lambda z) = 13.29 (a the
%! ## half-width). The on-axis intensity of the cell-wise constant field is 4 |C(u) + i S(u)|^4,
%! ## u = a sqrt(2/(lambda z)), with the Fresnel integral taken here by quadrature: 0.97206
%! ## (earlier versions returned 1.242).
%! Fr = @(x) quadgk (@(t) exp (0.5i * pi * t.^2), 0, x, "AbsTol", 1e-11, "RelTol", 1e-11);
%! N = 128; c = N/2 + 1; size = 1e-3; lambda = 500e-9; z = 2.5e-3;
%! F = RVRectAperture (33 * size / N, 33 * size / N, 0, 0, 0, RVBegin (size, lambda, N));
%! assert (nnz (F(:, 1:N)), 33^2);
%! I = RVIntensity (0, RVFresnel (z, F));
%! u = 16.5 * size / N * sqrt (2 / (lambda * z));
%! assert (I(c, c), 4 * abs (Fr (u))^4, 1e-9);
%! assert (I(c, c), 0.97206, 1e-5);

%!test
%! ## A Gaussian beam through RVFresnel and through RVForvard, both on the grid of the field
%! ## record (spacing size/N): the two methods agree over the whole grid, to the difference
%! ## between the cell-wise constant field that RVFresnel propagates and the band-limited one of
%! ## RVForvard (4e-4 for a waist of 20 samples; earlier versions, with cells of size/(N-1),
%! ## were 3 % off). Odd N (255) is compared with the even grid of one sample more, on which its
%! ## samples sit at the same positions.
%! d = 1e-5; lambda = 1e-6; w0 = 20 * d; z = 0.05; Nv = 256;
%! xv = ((0:Nv-1) - Nv/2) * d;
%! [X, Y] = meshgrid (xv, xv);
%! A = samples_of (RVForvard (z, field_of (exp (-(X.^2 + Y.^2) / w0^2), d * Nv, lambda)));
%! for N = [256 255]
%!   x = ((0:N-1) - floor (N/2)) * d;
%!   [X, Y] = meshgrid (x, x);
%!   B = samples_of (RVFresnel (z, field_of (exp (-(X.^2 + Y.^2) / w0^2), d * N, lambda)));
%!   off = Nv/2 - floor (N/2);
%!   k = 1:N;
%!   k = k(k + off <= Nv);
%!   a = A(k + off, k + off);
%!   b = B(k, k);
%!   assert (max (abs (a(:) - b(:))) / max (abs (a(:))), 0, 1e-3);
%! endfor

%!test
%! ## RVLensFresnel then RVConvert against RVLens then RVFresnel, for a beam that the plain grid
%! ## holds. With z = f/2 the spherical grid is half as large, so every second spherical sample
%! ## lies on a sample of the plain grid. Both carry the plane-wave phase exp(ikz) of the real
%! ## distance (earlier versions of RVLensFresnel carried that of the equivalent distance
%! ## z1 = z F/(F - z), 1 m here, and a grid of cells size/(N-1)). They agree to 6e-4, the
%! ## difference between the cell-wise constant fields with and without the lens phase.
%! N = 256; size = 5e-3; lambda = 633e-9; f = 1; z = 0.5;
%! F = RVBegin (size, lambda, N);
%! F = RVGaussAperture (0.4e-3, 0, 0, 1, F);
%! P = samples_of (RVFresnel (z, RVLens (f, 0, 0, F)));
%! L = RVLensFresnel (f, z, F);
%! B = 1e7 * size * size / lambda;
%! Fc = f * B / (f + B);
%! assert (real (L(N*N + 1)), size * (Fc - z) / Fc, 1e-12);
%! assert (real (L(N*N + 4)), 1 / (Fc - z), 1e-9);
%! s = samples_of (RVConvert (L));
%! c = N/2 + 1; q = N/4;
%! a = s(c - 2*q : 2 : c + 2*q - 2, c - 2*q : 2 : c + 2*q - 2);
%! b = P(c - q : c + q - 1, c - q : c + q - 1);
%! assert (max (abs (a(:) - b(:))) / max (abs (b(:))), 0, 2e-3);
