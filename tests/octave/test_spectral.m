## What a user sees of RVForvard, RVLensForvard, RVConvert and RVPipFFT in Octave.

%!shared banner_forvard, banner_pip
%! banner_forvard = golden_banner ("RVForvard");
%! banner_pip = golden_banner ("RVPipFFT");

%!test
%! assert (evalc ("RVForvard ()"), banner_forvard);
%! assert (evalc ("RVPipFFT ()"), banner_pip);

%!error <RVForvard: expects two input arguments> G = RVForvard (1)
%!error <RVForvard: Input must be real scalar.> G = RVForvard (1i, RVBegin (1, 1, 8))
%!error <RVForvard: Input field is not a Rayvault field.> G = RVForvard (1, ones (8, 9))
%!error <RVConvert: Input field is not a Rayvault field.> G = RVConvert (complex (ones (8, 8)))
%!error <RVPipFFT: Direction must be 1 or -1.> G = RVPipFFT (0.5, RVBegin (1, 1, 8))
%!error <RVPipFFT: Direction must be 1 or -1.> G = RVPipFFT (0, RVBegin (1, 1, 8))
%!error <RVLensForvard: The effective focal length is zero.> G = RVLensForvard (0, 1, RVBegin (1, 1, 8))
%!error <RVLensForvard: Cannot propagate to the focus itself: z equals the effective focal length.>
%! F = RVBegin (1, 1e-3, 8);
%! F(68) = 0.5;              # curvature 1/2: a lens with f = 2 gives f1 = 1 exactly
%! G = RVLensForvard (2, 1, F);

%!test
%! ## A uniform field gains only the plane-wave phase; the parameter block is carried.
%! F = RVBegin (1e-2, 633e-9, 32);
%! F(32*32 + 4) = 0.5;
%! F(32*32 + 5) = 2.7;
%! G = RVForvard (0.25, F);
%! psi = 6.283185308 / 633e-9 * 0.25;
%! assert (G(1:1024), exp (1i * psi) * ones (1, 1024), 1e-11);
%! assert (real (G(1025:1029)), [1e-2 633e-9 32 0.5 2]);
%! assert (F(1:1024), ones (1, 1024));   # the input is not changed

%!test
%! ## There and back: -z undoes +z, the plane-wave phase exp(i k z) included.
%! F = RVBegin (5e-3, 633e-9, 64);
%! F = RVCircAperture (1e-3, 0, 0, F);
%! G = RVForvard (-0.3, RVForvard (0.3, F));
%! assert (G(1:4096), F(1:4096), 1e-13);
%! assert (real (G(4097:4101)), real (F(4097:4101)));
%! ## backward propagation of a uniform field: the phase of a plane wave going back
%! B = RVForvard (-0.25, RVBegin (1e-2, 633e-9, 32));
%! assert (B(1:1024), exp (-1i * 6.283185308 / 633e-9 * 0.25) * ones (1, 1024), 1e-11);

%!test
%! ## RVPipFFT: the uniform field's spectrum is N at the centre, and the pair restores it.
%! N = 16;
%! F = RVBegin (1e-3, 1e-6, N);
%! S = RVPipFFT (1, F);
%! expected = zeros (N, N);
%! expected(N/2 + 1, N/2 + 1) = N;      # sample (N/2, N/2): host row and column N/2 + 1
%! assert (reshape (S(1:N*N), N, N), expected, 1e-12);
%! assert (real (S(N*N + 5)), 1);
%! B = RVPipFFT (-1, S);
%! assert (B(1:N*N), F(1:N*N), 1e-13);
%! assert (real (B(N*N + 5)), 0);

%!test
%! ## The spectrum agrees with Octave's own fft2 once the sign convention and centring are
%! ## applied: RVPipFFT(1) uses exp(+2 pi i ...), that is N * ifft2, divided by N.
%! N = 12;
%! F = RVBegin (1e-3, 1e-6, N);
%! u = reshape (cos ((1:N*N) * 0.37) + 1i * sin ((1:N*N) * 0.11), N, N);
%! F(1:N*N) = u(:);
%! S = RVPipFFT (1, F);
%! [j, i] = ndgrid (0:N-1, 0:N-1);   # host row j (inner index), host column i
%! cb = (-1) .^ (i + j);
%! ref = ifft2 (u .* cb) * N;
%! assert (reshape (S(1:N*N), N, N), ref, 1e-12);

%!test
%! ## RVConvert of a flat field copies it; RVLensForvard at z = 0 keeps the grid.
%! F = RVBegin (2e-3, 5e-7, 16);
%! F = RVGaussAperture (5e-4, 0, 0, 1, F);
%! C = RVConvert (F);
%! assert (C, F);
%! L = RVLensForvard (0.5, 0, F);
%! assert (real (L(16*16 + 1)), 2e-3);
%! assert (real (L(16*16 + 4)), 1 / 0.5 + 5e-7 / (1e7 * 2e-3^2), 1e-12);
%! assert (L(1:256), F(1:256), 1e-14);
