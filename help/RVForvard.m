% RVForvard  Propagate a field over a distance in free space by the FFT (spectral) method.
%
%   Fout = RVForvard(z, Fin)
%
% Transforms the field to its spatial-frequency spectrum, multiplies the spectrum by the
% paraxial free-space transfer function of distance z, transforms back and applies the
% plane-wave phase exp(i 2 pi z / lambda) of the signed distance. The grid does not change, so
% the method suits distances over which the beam stays well inside the grid; the field wraps
% around at the edges otherwise. Positive z propagates forward, negative z backward, and
% RVForvard(-z, RVForvard(z, F)) gives back F up to rounding.
%
% Changed in 1.1: the plane-wave phase follows the sign of z. Earlier versions applied
% exp(i 2 pi |z| / lambda) for either sign, so a propagation over -z did not undo one over +z:
% after +0.3 m and -0.3 m at 633 nm every sample was off by a phase of 1.88 rad (an error of
% 1.61 in a unit amplitude); now the two give back the input to 3e-15. Results for z >= 0 are
% unchanged.
%
% Arguments:
%   z     - propagation distance, in the unit of the grid size; any sign
%   Fin   - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout  - the propagated field on the same grid
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVCircAperture(1e-3, 0, 0, F);
%   F = RVForvard(0.5, F);
%   I = RVIntensity(1, F);
%
% See also: RVFresnel, RVForward, RVLensForvard, RVPipFFT
%           docs/conventions.md: axes, rotations, units and the phase convention

%!demo
%! ## A 2 mm disc lit by a HeNe plane wave, 1 m behind: the Fresnel pattern of a circular hole.
%! F = RVBegin (5e-3, 632.8e-9, 256);
%! F = RVCircAperture (1e-3, 0, 0, F);
%! F = RVForvard (1.0, F);
%! x = ((0:255) - 128) * 5e-3 / 256 * 1e3;
%! imagesc (x, x, RVIntensity (1, F)); axis image xy; colorbar;
%! xlabel ("x [mm]"); ylabel ("y [mm]"); title ("RVForvard: a 2 mm disc after 1 m");

%!error <expects two input arguments> G = RVForvard (1)
%!error <Input must be real scalar.> G = RVForvard ([1 2], RVBegin (1e-3, 1e-6, 8))
%!error <Input field is not a Rayvault field.> G = RVForvard (1, ones (8, 9))
