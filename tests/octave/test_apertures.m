## What a user sees of the apertures, screens and the attenuator in Octave.

%!shared banner_circ, banner_sgs, banner_att
%! banner_circ = golden_banner ("RVCircAperture");
%! banner_sgs = golden_banner ("RVSuperGaussScreen");
%! banner_att = golden_banner ("RVIntAttenuator");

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
%! ## a disc of radius 5 on a grid of spacing 1 passes the closed disc, (3, 4) on its rim
%! F = RVBegin (32, 1e-6, 32);
%! [X, Y] = grid_of (F);
%! A = samples (RVCircAperture (5, 2, -3, F));
%! S = samples (RVCircScreen (5, 2, -3, F));
%! inside = (X - 2).^2 + (Y + 3).^2 <= 25;
%! assert (A, double (inside));
%! assert (S, double (! inside));
%! assert (nnz (inside), 81);   # lattice points in a disc of radius 5
%! assert (A(-3 + 17 + 4, 2 + 17 + 3), 1);

%!test
%! ## the aperture's area approaches pi R^2, and aperture + screen give back the field
%! F = RVBegin (4e-3, 633e-9, 256);
%! F(1:end-256) = F(1:end-256) * exp (0.3i);
%! A = RVCircAperture (1e-3, 0, 0, F);
%! S = RVCircScreen (1e-3, 0, 0, F);
%! assert (sum (sum (abs (samples (A)).^2)) * (4e-3 / 256)^2, pi * 1e-6, 2e-3 * pi * 1e-6);
%! assert (samples (A) + samples (S), samples (F), 0);

%!test
%! ## rectangle: closed for the aperture, open for the screen, so edge samples pass both
%! F = RVBegin (16, 1e-6, 16);
%! [X, Y] = grid_of (F);
%! A = samples (RVRectAperture (6, 4, 0, 0, 0, F));
%! S = samples (RVRectScreen (6, 4, 0, 0, 0, F));
%! assert (A, double (abs (X) <= 3 & abs (Y) <= 2));
%! assert (S, double (! (abs (X) < 3 & abs (Y) < 2)));
%! assert (nnz (A & S), 2 * 7 + 2 * 3);   # the rim of the 7 x 5 block of samples

%!test
%! ## a slit turned by +30 degrees runs along (cos 30, -sin 30); negative sizes
%! F = RVBegin (64, 1e-6, 64);
%! [X, Y] = grid_of (F);
%! A = samples (RVRectAperture (40, 1.5, 0, 0, 30, F));
%! d = 30 * pi / 180;
%! along = X * cos (d) - Y * sin (d);
%! across = X * sin (d) + Y * cos (d);
%! assert (A, double (abs (along) <= 20 & abs (across) <= 0.75));
%! assert (any (A(:)) && A(33 - 5, 33 + 9) == 1 && A(33 + 5, 33 + 9) == 0);
%! assert (all (samples (RVRectAperture (-4, 4, 0, 0, 10, F))(:) == 0));
%! assert (samples (RVRectScreen (4, -4, 0, 0, 0, F)), samples (F));

%!test
%! ## Gaussian and super-Gaussian apertures and screens: 1/e of the centre intensity at r = w
%! N = 64; w = 1e-3;
%! F = RVBegin (4e-3, 633e-9, N);
%! [X, Y] = grid_of (F);
%! r2 = X.^2 + Y.^2;
%! I = @(G) abs (samples (G)).^2;
%! assert (I (RVGaussAperture (w, 0, 0, 0.5, F)), 0.5 * exp (-r2 / w^2), 1e-14);
%! assert (I (RVGaussScreen (w, 0, 0, 0.2, F)), 1 - 0.8 * exp (-r2 / w^2), 1e-14);
%! for n = [1 2 5]
%!   assert (I (RVSuperGaussAperture (w, n, 0, 0, 0.5, F)), 0.5 * exp (-(r2 / w^2).^n), 1e-13);
%!   assert (I (RVSuperGaussScreen (w, n, 0, 0, 0.2, F)), 1 - 0.8 * exp (-(r2 / w^2).^n), 1e-13);
%! endfor
%! G = RVGaussAperture (w, 0, 0, 1, F);
%! assert (abs (G(N/2 + 1, N/2 + 1 + 16))^2, exp (-1), 1e-15);   # 16 samples = 1 mm off centre

%!test
%! ## n = 1 of the super-Gaussians is the Gaussian, also shifted
%! F = RVBegin (4e-3, 633e-9, 32);
%! F = RVTilt (1e-4, 0, F);
%! assert (RVSuperGaussAperture (7e-4, 1, 3e-4, -1e-4, 0.7, F), ...
%!         RVGaussAperture (7e-4, 3e-4, -1e-4, 0.7, F), 1e-14);
%! assert (RVSuperGaussScreen (7e-4, 1, 3e-4, -1e-4, 0.7, F), ...
%!         RVGaussScreen (7e-4, 3e-4, -1e-4, 0.7, F), 1e-14);

%!test
%! ## the attenuator scales the intensity and keeps the phase and the parameter block
%! F = RVBegin (4e-3, 633e-9, 16);
%! F = RVTilt (2e-4, 1e-4, F);
%! F(16*16 + 5) = -1.5;
%! G = RVIntAttenuator (0.25, F);
%! assert (samples (G), samples (F) / 2, 1e-16);
%! assert (real (G(16*16 + (1:5))), [4e-3 633e-9 16 0 -1]);

%!test
%! out = evalc ("RVCircAperture ()");
%! assert (out, banner_circ);
%! out = evalc ("RVSuperGaussScreen ()");
%! assert (out, banner_sgs);
%! out = evalc ("try, RVIntAttenuator (1); end");
%! assert (out, banner_att);
%! out = evalc ("try, G = RVIntAttenuator (1 + 2i, 3); end");
%! assert (out, "");

%!shared F
%! F = RVBegin (1e-3, 633e-9, 8);
%!error <RVCircAperture: expects four input arguments> G = RVCircAperture (1, 0, F);
%!error <RVCircScreen: expects one output argument> RVCircScreen (1, 0, 0, F);
%!error <RVRectAperture: expects six input arguments> G = RVRectAperture (1, 1, 0, 0, F);
%!error <RVRectScreen: Input must be real scalar.> G = RVRectScreen (1, 1, 0, 0, [0 1], F);
%!error <RVGaussAperture: expects five input arguments> G = RVGaussAperture (1, 0, 0, F);
%!error <RVGaussScreen: Input must be real scalar.> G = RVGaussScreen (1i, 0, 0, 1, "x");
%!error <RVSuperGaussAperture: Input field is not a Rayvault field.> G = RVSuperGaussAperture (1, 2, 0, 0, 1, F(:, 1:8));
%!error <RVSuperGaussScreen: Input must be real scalar.> G = RVSuperGaussScreen (1, single (2), 0, 0, 1, F);
%!error <RVIntAttenuator: Input field is not a Rayvault field.> G = RVIntAttenuator (0.5, sparse (F));
%!error <RVIntAttenuator: expects one output argument> [G, H] = RVIntAttenuator (0.5, F);
%!error <RVCircAperture: Input field is not a Rayvault field.> G = RVCircAperture (1, 0, 0, reshape (RVBegin (1, 1, 8), 8, 3, 3));
