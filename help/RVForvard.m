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
% Sampling: when the grid is too coarse or too small for the light, RVForvard warns with the
% identifier rayvault:sampling, one line naming the quantity and a remedy: when more than 1e-3
% of the spectral power lies in bins where the transfer function's phase steps by more than
% pi to a neighbouring bin (that light moves farther than half the grid; use a larger N at
% the same spacing, or RVFresnel), and when the propagation carries more than 1e-3 of the
% power into the outer 1/16 of the grid, from where it wraps around (use a larger grid). The
% warning comes after the result is complete and changes nothing in it;
% warning('off', 'rayvault:sampling') silences it.
%
% Arguments:
%   z     - propagation distance, in the unit of the grid size; any sign
%   Fin   - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout  - the propagated field on the same grid
%
% Example:
%   F = RVBegin(10e-3, 633e-9, 128);
%   F = RVCircAperture(1e-3, 0, 0, F);
%   F = RVForvard(0.5, F);
%   I = RVIntensity(1, F);
%
% See also: RVFresnel, RVForward, RVLensForvard, RVPipFFT
%           docs/conventions.md: axes, rotations, units and the phase convention
%           docs/sampling.md: when the propagators warn about sampling, and why

%!demo
%! ## A 2 mm disc lit by a HeNe plane wave, 1 m behind: the Fresnel pattern of a circular hole.
%! F = RVBegin (20e-3, 632.8e-9, 512);
%! F = RVCircAperture (1e-3, 0, 0, F);
%! F = RVForvard (1.0, F);
%! x = ((0:511) - 256) * 20e-3 / 512 * 1e3;
%! imagesc (x, x, RVIntensity (1, F)); axis image xy; colorbar;
%! xlabel ("x [mm]"); ylabel ("y [mm]"); title ("RVForvard: a 2 mm disc after 1 m");

%!error <expects two input arguments> G = RVForvard (1)
%!error <Input must be real scalar.> G = RVForvard ([1 2], RVBegin (1e-3, 1e-6, 8))
%!error <Input field is not a Rayvault field.> G = RVForvard (1, ones (8, 9))
