## Fields in and out of the plug-ins as Octave stores them: complex and real input fields, small
## grids and grids large enough that Octave itself makes the output, inputs left as they were.
## The expected values are formed here in Octave from the grid convention (sample i at
## (i - N/2) * size / N) and the definitions of the commands.

%!function [X, Y] = grid_of (F)
%!  N = rows (F);
%!  s = real (F(N*N + 1));
%!  x = ((0:N-1) - floor (N / 2)) * (s / N);
%!  [X, Y] = meshgrid (x, x);
%!endfunction

## A field with its samples S (complex, or real for a field that never left the real axis) and
## the block size, lambda, N, curvature, fft_state in the first rows of the last column.
%!function F = field_of (S, size, lambda, curvature, fft_state)
%!  N = rows (S);
%!  F = zeros (N, N + 1);
%!  F(:, 1:N) = S;
%!  F(1:5, N + 1) = [size; lambda; N; curvature; fft_state];
%!endfunction

## A copy that shares no storage with F, to tell whether a command wrote into its input.
%!function C = deep_copy (F)
%!  if (iscomplex (F))
%!    C = complex (real (F) + 0, imag (F) + 0);
%!  else
%!    C = F + 0;
%!  endif
%!endfunction

%!function S = test_samples (N, complex_valued)
%!  [i, j] = meshgrid (0:N-1, 0:N-1);
%!  S = cos (0.3 * i) .* exp (-((i - N/2).^2 + (j - N/2).^2) / (N^2 / 8));
%!  if (complex_valued)
%!    S = S .* exp (1i * 0.2 * j);
%!  endif
%!endfunction

%!test
%! ## the circular aperture on complex and real fields, below and above the size from which
%! ## Octave makes the output array itself
%! for N = [16 192]
%!   for cplx = [true false]
%!     F = field_of (test_samples (N, cplx), 4e-3, 1e-6, 0.25, 2.7);
%!     ## what the last column holds besides the block is not carried over
%!     F(6:N, N + 1) = 7;
%!     if (cplx)
%!       F(:, N + 1) += 0.5i;
%!     endif
%!     assert (iscomplex (F), cplx);
%!     F0 = deep_copy (F);
%!     G = RVCircAperture (1e-3, 2e-4, -1e-4, F);
%!     assert (isequal (F, F0));                    # the input is untouched
%!     [X, Y] = grid_of (F);
%!     keep = (X - 2e-4).^2 + (Y + 1e-4).^2 <= 1e-6;
%!     E = field_of (F(:, 1:N) .* keep, 4e-3, 1e-6, 0.25, 2);
%!     assert (size (G), [N, N + 1]);
%!     assert (real (G), real (E));                  # exact: a copy or a zero per sample
%!     assert (imag (G), imag (E));
%!   endfor
%! endfor

%!test
%! ## intensity and phase, real outputs of both sizes
%! for N = [16 192]
%!   for cplx = [true false]
%!     S = test_samples (N, cplx);
%!     F = field_of (S, 4e-3, 1e-6, 0, 0);
%!     F0 = deep_copy (F);
%!     I = RVIntensity (0, F);
%!     assert (isequal (F, F0));
%!     assert (iscomplex (I), false);
%!     assert (size (I), [N N]);
%!     assert (I, real (S).^2 + imag (S).^2);
%!     P = RVPhase (F);
%!     expected = atan2 (imag (S), real (S));
%!     expected(real (S) == 0 & imag (S) >= 0) = 1.570796327;
%!     expected(real (S) == 0 & imag (S) < 0) = 4.712388981;
%!     assert (P, expected);
%!   endfor
%! endfor

%!test
%! ## a phase element on a real field gives a complex one; the product is formed per sample
%! N = 160;
%! F = field_of (test_samples (N, false), 4e-3, 1e-6, 0, 0);
%! F0 = deep_copy (F);
%! G = RVTilt (1e-3, 0, F);
%! assert (isequal (F, F0));
%! assert (iscomplex (G));
%! [X, Y] = grid_of (F);
%! k = 6.283185308 / 1e-6;
%! phi = -k * (X * 1e-3);   # tilt tx about y: a phase linear in x
%! assert (abs (G(:, 1:N)), abs (F(:, 1:N)), 1e-15);
%! ## the phase of each nonzero sample against the ramp, up to whole turns
%! nz = abs (F(:, 1:N)) > 1e-3;
%! d = angle (G(:, 1:N) ./ F(:, 1:N)) - phi;
%! d = d(nz) - 2 * pi * round (d(nz) / (2 * pi));
%! assert (max (abs (d)), 0, 1e-6);
%! assert (G(:, N + 1), F(:, N + 1));

%!test
%! ## a complex profile is read by its real parts, whatever the storage
%! N = 144;
%! F = field_of (test_samples (N, true), 4e-3, 1e-6, 0, 0);
%! P = 0.5 + 0.25 * cos ((1:N)' * (1:N) / N);
%! G1 = RVMultIntensity (P, F);
%! G2 = RVMultIntensity (complex (P, 3 * P), F);
%! assert (isequal (G1, G2));
%! assert (G1(:, 1:N), F(:, 1:N) .* sqrt (P));

%!test
%! ## the transform and its inverse restore the field; the input of each is untouched
%! for N = [16 150]
%!   F = field_of (test_samples (N, true), 4e-3, 1e-6, 0, 0);
%!   F0 = deep_copy (F);
%!   G = RVPipFFT (1, F);
%!   assert (isequal (F, F0));
%!   G0 = deep_copy (G);
%!   H = RVPipFFT (-1, G);
%!   assert (isequal (G, G0));
%!   assert (real (G(5, N + 1)), 1);
%!   assert (real (H(5, N + 1)), 0);
%!   assert (H(:, 1:N), F(:, 1:N), 1e-12 * max (abs (F(:))));
%!   ## against Octave's own transform: the checkerboard sign, then the sum with exp(+2 pi i ...)
%!   ## divided by N, which is N * ifft2
%!   [i, j] = meshgrid (0:N-1, 0:N-1);
%!   E = ifft2 ((-1) .^ (i + j) .* F(:, 1:N)) * N;
%!   assert (G(:, 1:N), E, 1e-12 * max (abs (E(:))));
%! endfor

%!test
%! ## a command that fails after its output was made leaves no output and the input as it was
%! N = 192;
%! F = field_of (test_samples (N, true), 4e-3, 1e-6, 0.5, 0);   # spherical coordinates
%! F0 = deep_copy (F);
%! fail_ok = false;
%! try
%!   G = RVLens (0.5, 0, 0, F);
%! catch err
%!   fail_ok = ! isempty (strfind (err.message, "No spherical coordinates allowed."));
%! end_try_catch
%! assert (fail_ok);
%! assert (exist ("G", "var"), 0);
%! assert (isequal (F, F0));
