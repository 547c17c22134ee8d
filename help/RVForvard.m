% RVForvard  Propagate a field over a distance in free space by the FFT (spectral) method.
%
%   Fout = RVForvard(z, Fin)
%
% Transforms the field to its spatial-frequency spectrum, multiplies the spectrum by the
% paraxial free-space transfer function of distance z, transforms back and applies the
% plane-wave phase exp(i 2 pi |z| / lambda). The grid does not change, so the method suits
% distances over which the beam stays well inside the grid; the field wraps around at the
% edges otherwise. Positive z propagates forward, negative z backward.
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
