## What a user sees of RVLens, RVTilt, RVAxicon and RVZernike in Octave.

%!shared banner_lens, banner_zernike
%! banner_lens = golden_banner ("RVLens");
%! banner_zernike = golden_banner ("RVZernike");

## Sample (i, j) is column i + 1, row j + 1: x runs along the columns, y along the rows.
%!function [X, Y] = grid_of (F)
%!  N = rows (F);
%!  s = real (F(N*N + 1));
%!  x = ((0:N-1) - floor (N / 2)) * (s / N);
%!  [X, Y] = meshgrid (x, x);
%!endfunction

%!function S = samples (F)
%!  N = rows (F);
%!  S = F(:, 1:N);
%!endfunction

%!test
%! ## the thin-lens phase -k r^2 / (2 f) about the shifted centre, amplitude untouched
%! lambda = 633e-9; f = 0.4; xs = 2e-4; ys = -1e-4;
%! F = RVBegin (4e-3, lambda, 64);
%! G = RVLens (f, xs, ys, F);
%! [X, Y] = grid_of (G);
%! want = exp (-1i * 2 * pi / lambda * ((X - xs).^2 + (Y - ys).^2) / (2 * f));
%! assert (samples (G), want, 1e-5);
%! assert (abs (samples (G)), ones (64), 1e-14);
%! assert (real (G(64*64 + (1:5))), [4e-3 lambda 64 0 0]);

%!test
%! ## a lens and its opposite give back the field
%! F = RVBegin (4e-3, 633e-9, 32);
%! F = RVGaussAperture (1e-3, 0, 0, 1, F);
%! G = RVLens (-0.3, 1e-4, 0, RVLens (0.3, 1e-4, 0, F));
%! assert (samples (G), samples (F), 1e-12);

%!test
%! ## a field in spherical coordinates is refused by the lens and the axicon, not the tilt
%! F = RVBegin (4e-3, 633e-9, 16);
%! F(16*16 + 4) = 2.5;
%! assert (real (RVTilt (1e-4, 0, F)(16*16 + 4)), 2.5);
%! fail ("G = RVLens (1, 0, 0, F)", "RVLens: No spherical coordinates allowed. Use RVConvert first");
%! fail ("G = RVAxicon (3, 1.5, 0, 0, F)", "No spherical coordinates allowed. Use RVConvert first");

%!test
%! ## the tilt: phase step -k tx dx between neighbouring columns, none along a column
%! lambda = 1e-6; s = 1e-2; N = 32; tx = 2e-5;
%! G = RVTilt (tx, 0, RVBegin (s, lambda, N));
%! S = samples (G);
%! step = S(:, 2:end) ./ S(:, 1:end-1);
%! assert (step, exp (-1i * 2 * pi / lambda * tx * s / N) * ones (N, N - 1), 1e-9);
%! assert (S(2:end, :) ./ S(1:end-1, :), ones (N - 1, N), 1e-12);

%!test
%! ## the axicon: a cone of slope theta = asin(n1 cos(phi/2)) + phi/2 - pi/2, with the
%! ## toolbox's pi/2 = 1.5707963 and 2 pi = 6.2831852 (true pi moves these phases of ~2000 rad
%! ## by ~5e-4)
%! lambda = 633e-9; phi = 3.0; n1 = 1.5;
%! G = RVAxicon (phi, n1, 0, 0, RVBegin (2e-3, lambda, 32));
%! [X, Y] = grid_of (G);
%! theta = asin (n1 * cos (phi / 2)) + phi / 2 - 1.5707963;
%! assert (samples (G), exp (-1i * 6.2831852 / lambda * theta * sqrt (X.^2 + Y.^2)), 1e-9);
%! theta = asin (n1 * cos (phi / 2)) + phi / 2 - pi / 2;
%! assert (samples (G), exp (-1i * 2 * pi / lambda * theta * sqrt (X.^2 + Y.^2)), 2e-3);

%!test
%! ## the phase slope of the cone is the deflection of an axial ray refracted at the cone face
%! ## (vector form of Snell's law, face normal at phi/2 from the x axis); the arcsine of the
%! ## whole sum n1 cos(phi/2) + phi/2 - pi/2 was 13 % short at 140 deg and 30 % at 120 deg
%! lambda = 633e-9; N = 64; dx = 0.4e-6; n1 = 1.5;
%! for deg = [170 140 120]
%!   phi = deg * pi / 180;
%!   nrm = [cos(phi / 2), sin(phi / 2)];
%!   c = nrm(2);
%!   t = n1 * [0, 1] + (sqrt (1 - n1^2 * (1 - c^2)) - n1 * c) * nrm;
%!   want = -atan2 (t(1), t(2));
%!   S = samples (RVAxicon (phi, n1, 0, 0, RVBegin (N * dx, lambda, N)));
%!   steps = angle (S(N/2 + 1, N/2 + 17:N) ./ S(N/2 + 1, N/2 + 16:N-1));
%!   theta = -mean (steps) / (2 * pi / lambda * dx);
%!   assert (theta, want, 1e-7);
%! end

%!test
%! ## 1.5 cos(50 deg) = 0.96: the ray still leaves the cone face (1.06 at 45 deg, refused below)
%! F = RVBegin (1e-3, 633e-9, 8);
%! assert (all (isfinite (RVAxicon (100 * pi / 180, 1.5, 0, 0, F)(:))));

%!test
%! ## Zernike defocus 2 rho^2 - 1 and coma 3 rho^3 - 2 rho times sin(theta), on a real-stored field
%! N = 32; R = 1e-3; A = 0.8;
%! F = RVBegin (4e-3, 633e-9, N);
%! [X, Y] = grid_of (F);
%! rho = sqrt (X.^2 + Y.^2) / R;
%! G = RVZernike (2, 0, R, A, F);
%! assert (samples (G), exp (1i * A * (2 * rho.^2 - 1)), 1e-12);
%! G = RVZernike (3, 1, R, A, F);
%! assert (samples (G), exp (1i * A * (3 * rho.^3 - 2 * rho) .* sin (atan2 (Y, X))), 1e-8);

%!test
%! ## spherical aberration 6 rho^4 - 6 rho^2 + 1 reaches A on the radius; orders truncate
%! N = 16; R = 5e-4;
%! F = RVBegin (2e-3, 633e-9, N);
%! G = RVZernike (4.9, 0.3, R, 0.5, F);
%! [X, Y] = grid_of (G);
%! rho2 = (X.^2 + Y.^2) / R^2;
%! assert (samples (G), exp (0.5i * (6 * rho2.^2 - 6 * rho2 + 1)), 1e-12);
%! assert (G(N/2 + 1, N/2 + 1 + 4), exp (0.5i), 1e-14);

%!test
%! out = evalc ("RVLens ()");
%! assert (out, banner_lens);
%! out = evalc ("RVZernike ()");
%! assert (out, banner_zernike);
%! out = evalc ("try, RVZernike (1, 1, 1, 1); end");
%! assert (out, banner_zernike);
%! F = RVBegin (1, 1, 8);
%! out = evalc ("try, G = RVZernike (-1, 1, 1, 1, F); end");
%! assert (out, "");

%!shared F
%! F = RVBegin (1e-3, 633e-9, 8);
%!error <RVZernike: first argument must be larger than zero> G = RVZernike (-1, 0, 1, 1, F);
%!error <RVZernike: argument must be larger than zero> G = RVZernike (2, 1, 1, 1, F);
%!error <RVZernike: argument must be larger than zero> G = RVZernike (1, 3, 1, 1, F);
## NaN orders: each refused with its own message, n's before m's (they used to read as 0).
%!error <RVZernike: first argument must be larger than zero> G = RVZernike (NaN, 0, 1, 1, F);
%!error <RVZernike: argument must be larger than zero> G = RVZernike (2, NaN, 1, 1, F);
%!error <RVZernike: first argument must be larger than zero> G = RVZernike (-2, NaN, 1, 1, F);
%!error <RVZernike: Input field is not a Rayvault field.> G = RVZernike (2, 0, 1, 1, reshape (F, 8, 3, 3));
%!error <RVZernike: expects five input arguments> G = RVZernike (2, 0, 1, F);
%!error <RVZernike: expects one output argument> RVZernike (2, 0, 1, 1, F);
%!error <RVLens: expects four input arguments> G = RVLens (1, 0, F);
%!error <RVTilt: expects three input arguments> G = RVTilt (1, F);
%!error <RVAxicon: expects five input arguments> G = RVAxicon (1, 1, 0, F);
%!error <RVLens: Input must be real scalar.> G = RVLens (1 + 1i, 0, 0, F);
%!error <RVTilt: Input must be real scalar.> G = RVTilt ([1 2], 0, F);
%!error <RVAxicon: Input must be real scalar.> G = RVAxicon (1, 1, sparse (1), 0, F);
%!error <RVAxicon: Total internal reflection in the axicon: \|n1\*cos\(phi/2\)\| exceeds 1.> G = RVAxicon (pi / 2, 1.5, 0, 0, F);
%!error <RVZernike: Input must be real scalar.> G = RVZernike (2, int32 (0), 1, 1, F);
%!error <RVLens: Input field is not a Rayvault field.> G = RVLens (1, 0, 0, F(:, 1:8));
%!error <RVTilt: Input field is not a Rayvault field.> G = RVTilt (0, 0, "field");
%!error <RVZernike: Input field is not a Rayvault field.> G = RVZernike (-1, 0, 1, 1, ones (8));
