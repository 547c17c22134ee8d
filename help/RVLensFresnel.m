% RVLensFresnel  Propagate a field toward a focus in spherical coordinates (convolution method).
%
%   Fout = RVLensFresnel(f, z, Fin)
%
% Propagates the field over the distance z behind a lens of focal distance f without sampling
% the lens's fast spherical phase: the lens sets the curvature of the coordinate system, the
% propagation runs as a convolution (as RVFresnel) over the equivalent distance on the
% unchanged grid, and the grid is then scaled by the factor by which the beam shrinks (or
% grows), with the amplitude scaled to keep the power. The result is in spherical coordinates
% (non-zero curvature); RVConvert returns it to normal coordinates. The focus must not lie
% between the two planes: use RVLensForvard to go through it.
%
% Arguments:
%   f    - focal distance of the lens that sets the curvature of the coordinate system
%          (negative for a diverging lens; same length unit as the grid size)
%   z    - propagation distance, larger than zero
%   Fin  - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout - the field on the scaled grid, in spherical coordinates
%
% Example:
%   F = RVBegin(4e-3, 633e-9, 64);
%   F = RVGaussAperture(1e-3, 0, 0, 1, F);
%   F = RVLensFresnel(1, 0.6, F);
%   F = RVConvert(F);
%   I = RVIntensity(1, F);
%
% See also: RVConvert, RVFresnel, RVLensForvard, RVLens
