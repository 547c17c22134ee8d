## What a user sees of RVGaussHermite, RVRandomPhase, RVRandomIntensity and the four profile
## commands (RVSubIntensity, RVSubPhase, RVMultIntensity, RVMultPhase) in Octave.

%!shared F, N
%! N = 8;
%! F = RVBegin (8, 633e-9, N);   # spacing 1: x and y run over -4 .. 3

## ---- RVGaussHermite ------------------------------------------------------------------------

%!test
%! ## TEM23 against the physicists' Hermite polynomials written out: H2 = 4u^2 - 2 along y
%! ## (rows, the vertical order n), H3 = 8u^3 - 12u along x (columns, the horizontal order m).
%! A = 0.75; w0 = 1.6;
%! G = RVGaussHermite (2, 3, A, w0, F);
%! [X, Y] = meshgrid (-4:3, -4:3);
%! u = sqrt (2) * X / w0; v = sqrt (2) * Y / w0;
%! want = A * (8*u.^3 - 12*u) .* (4*v.^2 - 2) .* exp (-(X.^2 + Y.^2) / w0^2);
%! assert (size (G), [N, N+1]);
%! assert (real (G(:, 1:N)), want, 1e-13 * max (abs (want(:))));
%! assert (imag (G(:, 1:N)), zeros (N));
%! assert (real (G(N*N+1:N*N+5)), real (F(N*N+1:N*N+5)));

%!test
%! ## parity: odd n is odd in y (rows), zero on the row y = 0; odd m likewise in x (columns)
%! G = RVGaussHermite (1, 0, 1, 2, F);
%! assert (G(5, 1:N), zeros (1, N));
%! assert (G(6, 1:N), -G(4, 1:N));
%! assert (all (G(6, 2:N) > 0));
%! H = RVGaussHermite (0, 1, 1, 2, F);
%! assert (H(:, 5), zeros (N, 1));
%! assert (H(:, 7), -H(:, 3));
%! assert (RVGaussHermite (0, 0, 2.5, 3, F)(5, 5), 2.5);   # the centre is A exactly

%!test
%! ## orders are truncated; negative orders act as 0
%! assert (RVGaussHermite (2.9, 1.5, 1, 2, F), RVGaussHermite (2, 1, 1, 2, F));
%! assert (RVGaussHermite (-1, -3, 1, 2, F), RVGaussHermite (0, 0, 1, 2, F));

%!test
%! out = evalc ("RVGaussHermite ()");
%! assert (out, golden_banner ("RVGaussHermite"));

%!error <RVGaussHermite: expects five input arguments> evalc ("RVGaussHermite (0, 0, 1, F)")
%!error <RVGaussHermite: expects one output argument> evalc ("RVGaussHermite (0, 0, 1, 1, F)")
%!error <RVGaussHermite: Input must be real scalar.> G = RVGaussHermite (0, [0 1], 1, 1, F);
%!error <RVGaussHermite: Input field is not a Rayvault field.> G = RVGaussHermite (0, 0, 1, 1, "F");
%!error <RVGaussHermite: Input field is not a Rayvault field.> G = RVGaussHermite (0, 0, 1, 1, ones (8));

## ---- RVRandomPhase, RVRandomIntensity -------------------------------------------------------

%!test
%! E = RVGaussHermite (1, 1, 1, 3, F);
%! R = RVRandomPhase (7, 6, E);
%! assert (RVRandomPhase (7.9, 6.5, E), R);        # seed and range are truncated
%! assert (abs (R(:, 1:N)), abs (E(:, 1:N)), 1e-14);  # the amplitude stays
%! assert (! isequal (RVRandomPhase (8, 6, E), R));
%! added = angle (R(:, 1:N) ./ E(:, 1:N));
%! ok = abs (E(:, 1:N)) > 0;
%! assert (all (abs (added(ok)) <= 3 + 1e-12));
%! assert (RVRandomPhase (7, 0.9, E), E, 1e-15);   # a range below 1 acts as 0

%!test
%! R = RVRandomIntensity (3, F);
%! u = real (R(:, 1:N));
%! assert (all (u(:) >= 0 & u(:) <= 1));
%! assert (imag (R(:, 1:N)), zeros (N));
%! assert (RVRandomIntensity (3.5, F), R);
%! ## the phase stays: on a tilted field every sample keeps its argument
%! T = F; T(1:N*N) = exp (1i * 0.3 * (1:N*N));
%! S = RVRandomIntensity (3, T);
%! assert (S(1:N*N), u(:).' .* T(1:N*N), 1e-15);

%!error <RVRandomPhase: expects three input arguments.> evalc ("RVRandomPhase (1, F)")
%!error <RVRandomPhase: expects one output argument.> evalc ("RVRandomPhase (1, 2, F)")
%!error <RVRandomPhase: Input must be real scalar.> R = RVRandomPhase (1, 2i, F);
%!error <RVRandomIntensity: expects two input arguments> evalc ("R = RVRandomIntensity (F)")
%!error <RVRandomIntensity: Input field is not a Rayvault field.> R = RVRandomIntensity (1, F(:, 1:N));

## ---- the profile commands -------------------------------------------------------------------

%!test
%! ## profile element (row j, column i) belongs to the sample in the same place
%! P = reshape (0:N*N-1, N, N);
%! S = RVSubIntensity (P, F);
%! assert (S(:, 1:N), sqrt (P));
%! Z = F; Z(2, 3) = 0;            # a zero sample takes the angle 1.570796327
%! T = RVSubIntensity (4 * ones (N), Z);
%! assert (T(2, 3), 2 * (cos (1.570796327) + 1i * sin (1.570796327)));
%! assert (real (T(2, 3)) != 0);

%!test
%! P = reshape (linspace (-3, 3, N*N), N, N);
%! S = RVSubPhase (P, F);
%! assert (S(:, 1:N), exp (1i * P), 1e-15);
%! E = RVGaussHermite (1, 0, 2, 3, F);
%! T = RVSubPhase (P, E);
%! assert (abs (T(:, 1:N)), abs (E(:, 1:N)), 1e-15);
%! M = RVMultPhase (P, E);
%! assert (M(:, 1:N), E(:, 1:N) .* exp (1i * P), 1e-14);
%! assert (RVMultPhase (-P, M)(:, 1:N), E(:, 1:N), 1e-14);
%! I = RVMultIntensity (4 * ones (N), E);
%! assert (I(:, 1:N), 2 * E(:, 1:N));
%! assert (RVMultIntensity (ones (N), E), E);

%!test
%! ## an image read from a file holds integers: it must be converted with double () first
%! img = uint8 (200 * ones (N));
%! try
%!   S = RVSubIntensity (img, F);
%!   error ("accepted");
%! catch err
%!   assert (err.message, "RVSubIntensity: Input intensity array must be a full (not sparse) array of doubles.");
%! end_try_catch
%! assert (RVSubIntensity (double (img), F)(1, 1), sqrt (200));
%! try
%!   S = RVMultPhase (sparse (ones (N)), F);
%!   error ("accepted");
%! catch err
%!   assert (err.message, "RVMultPhase: Input phase array must be a full (not sparse) array of doubles.");
%! end_try_catch

%!error <RVSubIntensity: Input intensity array must be square and must have equal dimensions as the input field.> S = RVSubIntensity (ones (N, N+1), F);
%!error <RVSubPhase: Input phase array must be square and must have equal dimensions as the input field.> S = RVSubPhase (ones (N-1, N), F);
%!error <RVMultIntensity: Input intensity array must be square and must have equal dimensions as the input field.> S = RVMultIntensity (ones (N+2), F);
%!error <RVMultPhase: Input field is not a Rayvault field.> S = RVMultPhase (ones (3), "F");
%!error <RVSubPhase: expects two input arguments> evalc ("S = RVSubPhase (F)")

%!test
%! out = evalc ("RVMultPhase ()");
%! assert (out, golden_banner ("RVMultPhase"));

## ---- arguments with no integer value, and N-D profiles ---------------------------------------

%!error <RVGaussHermite: Input must be real scalar.> G = RVGaussHermite (NaN, 0, 1, 1, F);
%!error <RVGaussHermite: Input must be real scalar.> G = RVGaussHermite (0, NaN, 1, 1, F);
%!error <RVRandomPhase: Input must be real scalar.> R = RVRandomPhase (NaN, 2, F);
%!error <RVRandomIntensity: Input must be real scalar.> R = RVRandomIntensity (NaN, F);
%!error <RVSubIntensity: Input intensity array must be square and must have equal dimensions as the input field.> S = RVSubIntensity (ones (N, 2, N/2), F);
%!error <RVMultIntensity: Input intensity array must be square and must have equal dimensions as the input field.> S = RVMultIntensity (ones (N, 1, N), F);
%!error <RVSubPhase: Input phase array must be square and must have equal dimensions as the input field.> S = RVSubPhase (zeros (N, 2, N/2), F);
%!error <RVMultPhase: Input phase array must be square and must have equal dimensions as the input field.> S = RVMultPhase (zeros (N, N/2, 2), F);
%!error <RVGaussHermite: Input field is not a Rayvault field.> G = RVGaussHermite (0, 0, 1, 1, reshape (F, N, 3, 3));
