## What a user sees of RVAngularSpectrum and RVFocalPlane in Octave.

%!shared banner_as, banner_fp
%! banner_as = golden_banner ("RVAngularSpectrum");
%! banner_fp = golden_banner ("RVFocalPlane");

%!test
%! assert (evalc ("RVAngularSpectrum ()"), banner_as);
%! assert (evalc ("RVFocalPlane ()"), banner_fp);

%!error <RVAngularSpectrum: expects two input arguments> G = RVAngularSpectrum (1)
%!error <RVAngularSpectrum: expects one output argument> RVAngularSpectrum (1, RVBegin (1, 1, 8))
%!error <RVAngularSpectrum: Input must be real scalar.> G = RVAngularSpectrum ([1 2], RVBegin (1, 1, 8))
%!error <RVAngularSpectrum: Input field is not a Rayvault field.> G = RVAngularSpectrum (1, ones (8, 8))
%!error <RVAngularSpectrum: No spherical coordinates allowed. Use RVConvert first>
%! F = RVBegin (1, 1e-3, 8);
%! F(68) = 0.5;
%! G = RVAngularSpectrum (1, F);
%!error <RVFocalPlane: expects four input arguments> G = RVFocalPlane (1, 1, RVBegin (1, 1, 8))
%!error <RVFocalPlane: Input must be real scalar.> G = RVFocalPlane (1, 1i, 8, RVBegin (1, 1, 8))
%!error <RVFocalPlane: The focal length must not be zero.> G = RVFocalPlane (0, 1, 8, RVBegin (1, 1, 8))
%!error <RVFocalPlane: The minimum grid-dimension of a Rayvault field is 8> G = RVFocalPlane (1, 1, 7.9, RVBegin (1, 1, 8))
%!error <RVFocalPlane: No spherical coordinates allowed. Use RVConvert first>
%! F = RVBegin (1, 1e-3, 8);
%! F(68) = -2;
%! G = RVFocalPlane (1, 1, 8, F);

%!test
%! ## A uniform field gains exp(i 2 pi z / lambda) of the signed z; the block is carried.
%! F = RVBegin (1e-2, 633e-9, 32);
%! F(32*32 + 5) = 2.7;
%! for z = [0.25, -0.25]
%!   G = RVAngularSpectrum (z, F);
%!   assert (G(1:1024), exp (2i * pi * z / 633e-9) * ones (1, 1024), 1e-9);
%!   assert (real (G(1025:1029)), [1e-2 633e-9 32 0 2]);
%! endfor
%! assert (F(1:1024), ones (1, 1024));   # the input is not changed

%!test
%! ## Paraxial light: the same field as RVForvard (both apply exp(i k z)); every wave
%! ## propagates on a grid of one sample per wavelength, so -z undoes z.
%! F = RVBegin (5e-3, 1.07e-6, 64);
%! F = RVCircAperture (1e-3, 0, 0, F);
%! A = RVAngularSpectrum (0.2, F);
%! P = RVForvard (0.2, F);
%! assert (A(1:4096), P(1:4096), 1e-3);
%! assert (max (abs (A(1:4096) - F(1:4096) * exp (2i * pi * 0.2 / 1.07e-6))) > 0.1);
%! N = 60;
%! lambda = 5e-7;
%! U = RVBegin (N * lambda, lambda, N);
%! U(1:N*N) = cos ((1:N*N) * 0.37) + 1i * sin ((1:N*N) * 0.11);
%! B = RVAngularSpectrum (-13.1 * lambda, RVAngularSpectrum (13.1 * lambda, U));
%! assert (B(1:N*N), U(1:N*N), 1e-12);

%!test
%! ## The focal plane of a lens: the field of RVLens + RVForvard on the same grid, with the
%! ## peak sum(E) d^2 / (lambda f) of a unit pupil; any other grid, odd ones included.
%! N = 128; L = 2e-3; lambda = 1.07e-6; f = 0.1;
%! F = RVBegin (L, lambda, N);
%! F = RVGaussAperture (2.5e-4 / sqrt (2), 0, 0, 1, F);
%! G = RVFocalPlane (f, L, N, F);
%! P = RVForvard (f, RVLens (f, 0, 0, F));
%! peak = max (abs (G(1:N*N)));
%! assert (abs (peak - abs (sum (F(1:N*N))) * (L / N)^2 / (lambda * f)) < 1e-12 * peak);
%! assert (max (abs (G(1:N*N) - P(1:N*N))) < 1e-3 * peak);
%! H = RVFocalPlane (f, 3e-4, 77, F);
%! assert (size (H), [77 78]);
%! assert (real (H(77*77 + (1:5))), [3e-4 lambda 77 0 0]);
%! assert (abs (H(38*77 + 39)), peak, 1e-12 * peak);   # the centre sample (38, 38)
