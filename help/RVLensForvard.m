% RVLensForvard  Lens plus FFT propagation in coordinates that shrink or grow with the beam.
%
%   Fout = RVLensForvard(f, z, Fin)
%
% Combines a thin lens of focal length f with the curvature the field already carries and
% propagates over z in a coordinate system that follows the converging (or diverging) beam,
% so a focused beam can be followed close to its focus, and through it, without an enormous
% grid. Once RVConvert has multiplied the spherical phase back in, the result equals RVLens(f)
% followed by RVForvard(z) up to the plane-wave phase exp(i k z), which RVLensForvard does not
% apply (RVForvard and RVLensFresnel do), but it lies on a grid scaled by Cs = (f1 - z)/f1:
% the new grid side is |size Cs|.
%
% The effective focal length f1 is the focal length of the new lens together with the
% curvature of the field's coordinate system, 1/f1 = 1/f + curvature. A field in normal
% coordinates (curvature 0) counts as curved with the very large radius 1e7 size^2 / lambda,
% so f1 differs from f by the fraction f lambda / (1e7 size^2); a lens that cancels the
% field's curvature gets that radius as f1. The focus lies at z = f1; the stored curvature of
% the result is 1/(f1 - z).
%
% Behind a focus (Cs < 0) the image is inverted: the samples are mirrored about the centre
% sample (N div 2, N div 2), where an on-axis beam stays, and every sample changes sign (the
% phase jump of pi through a focus). Elsewhere, also for negative z, the image stays upright.
% The grid side is positive in every case, so positions read with the stored size,
% x = (i - N div 2) * size / N, agree with geometry.
%
% Close to the focus the grid side |size Cs| shrinks toward zero while the focal spot keeps its
% size (about lambda f1 / (pi w) for a Gaussian beam of 1/e^2 radius w at the lens), and the
% grid spacing shrinks with it. Once the new grid side is less than about four beam radii at
% that plane, the light wraps around the edges of the grid and the result is wrong: the width
% of a Gaussian beam comes out 0.4 % too small with three radii on the grid and 6 % too small
% with two, whatever N. To look at the focal region, stop at a plane where the beam still fits,
% use RVConvert and continue with RVForvard or RVFresnel on a fixed grid. The focus itself
% (z = f1) and an effective focal length of 0 are refused with a message.
%
% Changed in 1.1: the image through a focus follows geometry. Earlier versions stored the
% samples in reverse order whenever z f1 / (f1 - z) < 0, about the point (N - 1)/2, and stored
% a negative grid size behind the focus. On a 256-sample grid of side 1 at lambda = 1e-3 with
% f = 1, a beam at (+16, +8) cells came out at (-17, -9) cells for z = -0.5, now at (+16, +8);
% behind the focus (z = 1.5), read with the stored size, it came out upright at (+17, +9)
% cells, now inverted at (-16, -8); an on-axis beam landed one cell off the centre behind the
% focus, now on it. After RVConvert and times exp(i k z), the result differed from RVLens and
% RVForvard by up to 1.7 times the peak amplitude, now by less than 1e-5 of it.
%
% Sampling: RVLensForvard warns with the identifier rayvault:sampling, one line naming the
% quantity and a remedy, when the transfer function over the equivalent distance
% z1 = z f1 / (f1 - z) is undersampled where more than 1e-3 of the spectral power lies (as
% for RVForvard), when the propagation carries more than 1e-3 of the power into the outer
% 1/16 of the new grid, and when the new grid spans fewer than 4 diffraction-limited spot
% radii lambda |z| / (pi W0) of the beam (W0 its second-moment radius at the input): the line
% then names the plane f1 - z up to which the grid holds the spot, or suggests giving part of
% the lens to RVLens. The warning comes after the result is complete and changes nothing in
% it; warning('off', 'rayvault:sampling') silences it.
%
% Arguments:
%   f     - focal length of the lens, in the unit of the grid size; positive converges
%   z     - propagation distance, in the same unit; any sign
%   Fin   - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout  - the propagated field in spherical coordinates, with its new grid size
%
% Example:
%   F = RVBegin(10e-3, 633e-9, 128);
%   F = RVGaussAperture(1e-3, 0, 0, 1, F);
%   F = RVLensForvard(1, 0.9, F);
%   F = RVConvert(F);
%   I = RVIntensity(1, F);
%
% See also: RVConvert, RVLensFresnel, RVForvard, RVLens
%           docs/conventions.md: axes, rotations, units and the phase convention
%           docs/sampling.md: when the propagators warn about sampling, and why

%!error <Cannot propagate to the focus itself>
%! ## a flat field counts as curved with the radius R = 1e7 size^2 / lambda: f1 = R f / (R + f)
%! R = 1e7 * 1e-3 * 1e-3 / 1e-6;
%! G = RVLensForvard (1, (R * 1) / (R + 1), RVBegin (1e-3, 1e-6, 8));
%!error <expects three input arguments> G = RVLensForvard (1, 1)
