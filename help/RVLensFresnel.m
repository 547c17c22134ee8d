% RVLensFresnel  Propagate a field toward a focus in spherical coordinates (convolution method).
%
%   Fout = RVLensFresnel(f, z, Fin)
%
% Propagates the field over the distance z behind a lens of focal distance f without sampling
% the lens's fast spherical phase: the lens sets the curvature of the coordinate system, the
% propagation runs as a convolution (as RVFresnel: the exact Fresnel integral of the cell-wise
% constant field, cells size/N) over the equivalent distance z1 = z*F/(F - z) on the
% unchanged grid (F combines f with the field's own curvature), and the grid is then scaled
% by the factor (F - z)/F by which the beam shrinks (or grows), with the amplitude scaled to
% keep the power. The result carries the plane-wave phase exp(ikz) of the real distance z.
% It is in spherical coordinates (non-zero curvature); RVConvert returns it to normal
% coordinates, where it agrees with RVLens(f) followed by RVFresnel(z). The focus must not lie
% between the two planes: use RVLensForvard to go through it.
%
% Changed in 1.1: earlier versions carried the plane-wave phase exp(ik z1) of the equivalent
% distance instead of exp(ikz), and propagated as the RVFresnel of 1.0 did (kernel cells of
% size/(N-1), a four-neighbour mean, a kernel cut off N/2 cells away). Behind a lens of
% f = 1 m, after z = 0.5 m (z1 = 1 m), a beam of 0.4 mm on a 5 mm 256-grid differed from
% RVLens followed by RVFresnel by 194 % of its peak (the phase k*(z1 - z)); it now agrees to
% 0.06 %. In the gallery's Gaussian focus (examples/gaussian_focus.m) the waist was 0.76 %
% too wide and 0.051 Rayleigh ranges too far; it is now 0.29 % and 0.001 Rayleigh ranges off.
%
% Sampling: RVLensFresnel warns with the identifier rayvault:sampling, one line naming the
% quantity and a remedy, when the kernel's chirp over the equivalent distance z1 is
% undersampled at the window edge and more than 1e-3 of the power goes into aliased orders
% that land in the window (as for RVFresnel; use a larger N or RVLensForvard), when the
% propagation carries more than 1e-3 of the power into the outer 1/16 of the grid, and when
% the new grid spans fewer than 4 diffraction-limited spot radii lambda z / (pi W0) of the
% beam (W0 its second-moment radius at the input). The warning comes after the result is
% complete and changes nothing in it; warning('off', 'rayvault:sampling') silences it.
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
%           docs/conventions.md: axes, rotations, units and the phase convention
%           docs/sampling.md: when the propagators warn about sampling, and why
