% RVFocalPlane  The field in the back focal plane of a thin lens, on a grid of your choice.
%
%   Fout = RVFocalPlane(f, new_size, new_number, Fin)
%
% Gives the field that a thin lens of focal length f placed at the input plane (RVLens) makes
% at the distance f behind it, in the paraxial (Fresnel) approximation:
%
%   U(x', y') = exp(i k f) / (i lambda f) * exp(i pi (x'^2 + y'^2) / (lambda f))
%               * sum of E(x, y) exp(-i 2 pi (x x' + y y') / (lambda f)) d^2
%
% over the input samples E(x, y), with k = 2 pi / lambda and d = size / N the input spacing.
% For f > 0 this is the complex field, phase factors included, that RVLens(f, 0, 0, Fin)
% followed by RVForvard(f, ...) gives on the input grid (where that grid holds the pattern);
% here it comes on a new square grid of side new_size with new_number samples per side, at
% x'_p = (p - new_number div 2) * new_size / new_number like every field. The grid can be
% chosen freely: many samples per lambda f / D across the core of a point-spread function
% (D the pupil diameter), much finer than the input grid, with no padding, and nothing wraps
% around. The sum is evaluated exactly as two matrix products (a matrix Fourier transform),
% in time N * N' * (N + N'). A negative f gives the field in the front focal plane of a
% diverging lens (its virtual focus), with exp(i k f) of the signed f. The field must be in
% normal coordinates.
%
% Arguments:
%   f          - focal length of the lens (same length unit as the grid size); not 0
%   new_size   - side length of the grid in the focal plane
%   new_number - samples per side of that grid; at least 8 (truncated toward zero)
%   Fin        - the field just before the lens (from RVBegin or any other command)
%
% Returns:
%   Fout       - the focal-plane field: new_number x (new_number + 1), size new_size, the
%                wavelength of Fin, curvature 0
%
% Example:
%   F = RVBegin(4e-3, 633e-9, 128);
%   F = RVCircAperture(1e-3, 0, 0, F);
%   F = RVFocalPlane(0.5, 1e-3, 64, F);
%   I = RVIntensity(1, F);
%
% See also: RVLens, RVForvard, RVForward, RVAngularSpectrum
