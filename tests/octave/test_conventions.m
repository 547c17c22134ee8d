## The conventions of docs/conventions.md, one block per statement, checked on the plug-ins.

## Sample (i, j) of a field is F(j + 1, i + 1): x along the columns, y down the rows.
%!function [X, Y] = grid_of (F)
%!  N = rows (F);
%!  s = real (F(N*N + 1));
%!  x = ((0:N-1) - floor (N / 2)) * (s / N);
%!  [X, Y] = meshgrid (x, x);
%!endfunction

%!function S = samples (F)
%!  S = F(:, 1:rows (F));
%!endfunction

%!function c = centroid (F)
%!  [X, Y] = grid_of (F);
%!  I = abs (samples (F)).^2;
%!  c = [sum(X(:) .* I(:)), sum(Y(:) .* I(:))] / sum (I(:));
%!endfunction

%!test
%! ## x_shift moves along the columns, y_shift down the rows; x = (i - N/2) * size/N
%! N = 64; L = 6.4e-3;
%! F = RVCircAperture (0.25e-3, 1e-3, -0.5e-3, RVBegin (L, 1e-6, N));
%! [r, c] = find (abs (samples (F)) > 0);
%! assert (mean (c) - 1, N/2 + 1e-3 / (L/N), 1e-9);
%! assert (mean (r) - 1, N/2 - 0.5e-3 / (L/N), 1e-9);

%!test
%! ## RVTilt(tx, ty) sends the beam toward -x and -y by tx*z and ty*z;
%! ## RVZernike(1, -1, R, A) toward +x and (1, 1, R, A) toward +y by A/(k R) * z
%! N = 256; L = 8e-3; lambda = 1e-6; z = 1; R = 1e-3;
%! F = RVGaussHermite (0, 0, 1, 0.5e-3, RVBegin (L, lambda, N));
%! assert (centroid (RVForvard (z, RVTilt (1e-3, 0, F))), [-1e-3, 0], 2e-6);
%! assert (centroid (RVForvard (z, RVTilt (0, 1e-3, F))), [0, -1e-3], 2e-6);
%! A = 2 * pi / lambda * 1e-3 * R;
%! assert (centroid (RVForvard (z, RVZernike (1, -1, R, A, F))), [1e-3, 0], 2e-6);
%! assert (centroid (RVForvard (z, RVZernike (1, 1, R, A, F))), [0, 1e-3], 2e-6);
%! ## so RVTilt(tx, 0) is RVZernike(1, -1, R, -k tx R) up to the truncated 2*pi constants
%! G1 = samples (RVTilt (1e-3, 0, F));
%! G2 = samples (RVZernike (1, -1, R, -2 * pi / lambda * 1e-3 * R, F));
%! assert (G1, G2, 1e-6);

%!test
%! ## rotation senses: RVRectAperture/RVRectScreen turn +x toward -y for Phi > 0 (degrees);
%! ## RVInterpol turns +x toward +y for angle > 0 (degrees); RVZernike's angle runs from +x
%! ## toward +y
%! N = 256; L = 8e-3;
%! F = RVBegin (L, 1e-6, N);
%! [X, Y] = grid_of (F);
%! M = abs (samples (RVRectAperture (4e-3, 0.2e-3, 0, 0, 30, F))) > 0;
%! sel = M & X > 1e-3;
%! assert (mean (Y(sel)) / mean (X(sel)), -tand (30), 0.02);
%! M = abs (samples (RVRectScreen (4e-3, 0.2e-3, 0, 0, 30, F))) == 0;
%! sel = M & X > 1e-3;
%! assert (mean (Y(sel)) / mean (X(sel)), -tand (30), 0.02);
%! S = RVGaussAperture (0.2e-3, 1.5e-3, 0, 1, F);
%! assert (centroid (RVInterpol (L, N, 0, 0, 30, 1, S)), 1.5e-3 * [cosd(30), sind(30)], 2e-6);
%! P = angle (samples (RVZernike (2, 2, 1e-3, 1, F)));   # sin(2 theta): +1 at theta = 45 deg
%! i = N/2 + 16;
%! assert (P(i + 1, i + 1), 1 * ((2 * (16 * L/N)^2 / 1e-6)), 1e-9);   # rho^2 sin(2*45deg) = 2xy/R^2
%! assert (P(N/2 - 16 + 1, i + 1), -P(i + 1, i + 1), 1e-12);

%!test
%! ## degrees for RVRectAperture's Phi and RVInterpol's angle, radians for RVPolarizer's Phi
%! N = 64; L = 6.4e-3;
%! F = RVBegin (L, 1e-6, N);
%! A = abs (samples (RVRectAperture (4e-3, 0.5e-3, 0, 0, 90, F))) > 0;
%! B = abs (samples (RVRectAperture (0.5e-3, 4e-3, 0, 0, 0, F))) > 0;
%! assert (nnz (xor (A, B)), 0, 8);   # edge samples may fall either way
%! Fx = RVGaussAperture (1e-3, 0, 0, 1, F);
%! Fy = RVIntAttenuator (0.25, Fx);
%! assert (samples (RVPolarizer (pi/2, Fx, Fy)), samples (Fy), 1e-15);

%!test
%! ## Zernike terms: radial part 1 at rho = 1, no normalisation. The RMS over the unit disc of
%! ## A * Z is A / sqrt(n + 1) for m = 0 and A / sqrt(2 (n + 1)) for m != 0, so a Noll or ANSI
%! ## coefficient a (RMS radians) is A = a * sqrt(n + 1) or A = a * sqrt(2 (n + 1)).
%! N = 512; L = 2.2; R = 1;
%! F = RVBegin (L, 1e-6, N);
%! [X, Y] = grid_of (F);
%! disc = X.^2 + Y.^2 <= R^2;
%! cases = [2 0; 2 2; 2 -2; 3 1; 3 -1; 4 0; 4 2];
%! for c = 1:rows (cases)
%!   n = cases(c, 1); m = cases(c, 2); A = 0.1;
%!   P = angle (samples (RVZernike (n, m, R, A, F)));
%!   P = P(disc) - mean (P(disc));
%!   want = A / sqrt ((1 + (m != 0)) * (n + 1));
%!   assert (sqrt (mean (P.^2)), want, 0.01 * want);
%! endfor

%!test
%! ## RVStrehl is |sum E|^2 / (sum |E|)^2: for a uniform disc pupil with defocus A*(2 rho^2 - 1)
%! ## it equals the classic Strehl ratio (sin(A) / A)^2
%! N = 512; R = 1;
%! F = RVCircAperture (R, 0, 0, RVBegin (2.2, 1e-6, N));
%! for A = [0.5 1 2]
%!   S = RVStrehl (RVZernike (2, 0, R, A, F));
%!   assert (S, (sin (A) / A)^2, 2e-3);
%! endfor

%!test
%! ## RVGaussHermite(n, m, ...): n is the order along y (rows), m along x (columns); w0 is the
%! ## 1/e amplitude radius, so RVGaussAperture(w0/sqrt(2), ...) makes the same TEM00 profile
%! N = 64; L = 6.4e-3; w0 = 1e-3;
%! F = RVBegin (L, 1e-6, N);
%! G = samples (RVGaussHermite (0, 0, 1, w0, F));
%! A = samples (RVGaussAperture (w0 / sqrt (2), 0, 0, 1, F));
%! assert (G, A, 1e-12);
%! H = samples (RVGaussHermite (1, 0, 1, w0, F));
%! assert (all (H(N/2 + 1, :) == 0));             # the row y = 0 is the node
%! assert (sign (H(N/2 + 10, N/2 + 1)), -sign (H(N/2 - 8, N/2 + 1)));

%!test
%! ## RVRandomPhase truncates max to an integer: max = 6.28 draws phases in [-3, 3], not [-pi, pi]
%! F = RVBegin (1e-3, 1e-6, 128);
%! P = angle (samples (RVRandomPhase (7, 6.28, F)));
%! assert (max (abs (P(:))) <= 3);
%! assert (max (abs (P(:))) > 2.95);
%! assert (samples (RVRandomPhase (7, 0.99, F)), samples (F));

%!test
%! ## RVGain's thin sheet I exp(gL / (1 + I/Isat)) is within 1 % of the saturated amplifier
%! ## ln(Iout/I) + (Iout - I)/Isat = gL for gL <= 0.35; longer media are split into sheets
%! F = RVBegin (1e-3, 1e-6, 16);
%! for s = [0.1 0.3 1 3]            # I / Isat
%!   for gL = [0.1 0.35 1]
%!     r = fzero (@(r) log (r) + s * (r - 1) - gL, [1 exp(gL)]);
%!     thin = abs (RVGain (1 / s, gL, 1, F)(1))^2;
%!     if gL <= 0.35
%!       assert (thin, r, 0.01 * r);
%!     endif
%!     G = F;
%!     for k = 1:100
%!       G = RVGain (1 / s, gL / 100, 1, G);
%!     endfor
%!     assert (abs (G(1))^2, r, 1e-3 * r);
%!   endfor
%! endfor

%!test
%! ## RVBeamMix adds the samples as they are and writes the mean wavelength
%! N = 16;
%! A = RVGaussAperture (1e-4, 0, 0, 1, RVBegin (1e-3, 1e-6, N));
%! B = RVTilt (1e-3, 0, RVBegin (1e-3, 2e-6, N));
%! M = RVBeamMix (A, B);
%! assert (samples (M), samples (A) + samples (B), 1e-15);
%! assert (real (M(N*N + 2)), 1.5e-6);

%!test
%! ## profiles, index arrays and returned arrays have the layout of the sample matrix F(:, 1:N)
%! N = 16;
%! F = RVGaussAperture (1e-4, 0, 0, 1, RVBegin (1e-3, 1e-6, N));
%! P = zeros (N); P(3, 11) = 0.7;
%! G = RVMultPhase (P, F);
%! assert (angle (samples (G)), P, 1e-15);
%! assert (RVPhase (G), P, 1e-15);
%! assert (RVIntensity (0, G), abs (samples (F)).^2, 1e-15);
%! ## a full-turn random screen through RVMultPhase
%! rand ("seed", 3); Q = 2 * pi * rand (N) - pi;
%! assert (angle (samples (RVMultPhase (Q, RVBegin (1e-3, 1e-6, N)))), Q, 1e-12);

%!test
%! ## which propagators apply the plane-wave phase exp(i k z): RVForvard, RVFresnel and
%! ## RVLensFresnel do; RVForward, RVSteps and RVLensForvard do not
%! N = 128; L = 4e-3; lambda = 633e-9; z = 0.2; f = 1;
%! k = 6.283185308 / lambda;
%! F = RVGaussHermite (0, 0, 1, 0.4e-3, RVBegin (L, lambda, N));
%! P = samples (RVForvard (z, F));
%! pk = max (abs (P(:)));
%! near = @(G) max (abs (G(:) - P(:))) / pk;
%! assert (near (samples (RVFresnel (z, F))), 0, 2e-3);
%! assert (near (samples (RVForward (z, L, N, F)) * exp (1i * k * z)), 0, 2e-3);
%! assert (near (samples (RVSteps (z / 200, 200, ones (N), F)) * exp (1i * k * z)), 0, 2e-3);
%! ## through a lens, on the axis after RVConvert
%! c = N/2 + 1;
%! plain = RVForvard (z, RVLens (f, 0, 0, F))(c, c);
%! assert (abs (angle (RVConvert (RVLensFresnel (f, z, F))(c, c) / plain)), 0, 2e-3);
%! assert (abs (angle (RVConvert (RVLensForvard (f, z, F))(c, c) * exp (1i * k * z) / plain)), 0, 2e-3);

%!test
%! ## through a focus: the grid side stays positive, the image is inverted behind the focus and
%! ## upright before it and for negative distances (positions read with the stored size)
%! N = 128; L = 1; lambda = 6e-4; f = 10;
%! x0 = 16 * L / N; y0 = 8 * L / N;
%! F = RVGaussAperture (0.04, x0, y0, 1, RVBegin (L, lambda, N));
%! for z = [-5 5 15 30]
%!   G = RVLensForvard (f, z, F);
%!   assert (real (G(N*N + 1)) > 0);
%!   assert (centroid (G), [x0 y0] * (1 - z / f), 1e-6);
%! endfor

%!test
%! ## RVSteps: the index array has the sample layout; real(n) - 1 adds the phase k (n - 1) dz
%! ## relative to vacuum; imag(n) = -alpha absorbs the intensity as exp(-alpha z)
%! N = 32; L = 1e-3; lambda = 1e-6; dz = 1e-6; steps = 10;
%! F = RVBegin (L, lambda, N);
%! n = ones (N); n(5:20, 9:24) = 1.001;
%! G = samples (RVSteps (dz, steps, n, F));
%! want = 6.283185308 / lambda * 1e-3 * dz * steps;
%! assert (angle (G(12, 16)), want, 1e-3);
%! assert (abs (angle (G(28, 4))), 0, 1e-3);
%! alpha = 20;
%! G = samples (RVSteps (dz, steps, ones (N) - 1i * alpha, F));
%! assert (abs (G(16, 16))^2, exp (-alpha * dz * steps), 1e-6);

%!test
%! ## thin films: coefficients in the convention exp(i (w t - k z)), absorbing indices n - i kappa;
%! ## the propagators' convention has the complex conjugate: a vacuum layer of thickness d
%! ## transmits exp(-i k d) here, whose conjugate is RVForvard's plane-wave phase
%! lambda = 633e-9; d = 0.3e-6;
%! U = RVBegin (1e-3, lambda, 8);
%! t = RVTransmitMultilayer (0, 1, 1, 1, d, 0, U)(1);
%! assert (abs (t), 1, 1e-12);
%! assert (conj (t), exp (1i * 2 * pi / lambda * d), 1e-6);
%! R = @(n) abs (RVReflectMultilayer (0, 1, 1, n, d, 0, U)(1))^2;
%! T = @(n) abs (RVTransmitMultilayer (0, 1, 1, n, d, 0, U)(1))^2;
%! assert (R (1.5 - 0.1i) + T (1.5 - 0.1i) < 1);      # absorbs
%! assert (R (1.5 + 0.1i) + T (1.5 + 0.1i) > 1);      # the other sign is gain
