% RVLensForvard  Lens plus FFT propagation in coordinates that shrink or grow with the beam.
%
%   Fout = RVLensForvard(f, z, Fin)
%
% Combines a thin lens of focal length f with the curvature the field already carries and
% propagates over z in a coordinate system that follows the converging (or diverging) beam:
% the grid is scaled by (f1 - z)/f1, f1 being the effective focal length, so a focused beam
% can be followed close to its focus without an enormous grid. Behind the focus the image is
% inverted: the samples are stored in reverse order, every sample changes sign and the grid
% size becomes negative. The result is in spherical coordinates; use RVConvert before commands
% that need normal coordinates. The focus itself (z = f1) and an effective focal length of 0
% are refused with a message.
%
% Arguments:
%   f     - focal length of the lens, in the unit of the grid size; positive converges
%   z     - propagation distance, in the same unit
%   Fin   - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout  - the propagated field in spherical coordinates, with its new grid size
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVCircAperture(2e-3, 0, 0, F);
%   F = RVLensForvard(1, 0.9, F);
%   F = RVConvert(F);
%   I = RVIntensity(1, F);
%
% See also: RVConvert, RVLensFresnel, RVForvard, RVLens
