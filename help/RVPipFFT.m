% RVPipFFT  Fourier-transform a field, forward or inverse.
%
%   Fout = RVPipFFT(Dir, Fin)
%
% Replaces the samples by their two-dimensional discrete Fourier transform, each transform
% divided by N so that it keeps the sum of the squared magnitudes. Dir = 1 is the forward
% transform, Dir = -1 the inverse. The field counts the transforms applied, so that in the
% transformed domain the zero frequency sits at the grid centre and a forward transform
% followed by an inverse one gives back the original samples. The grid size is not changed
% into spatial-frequency units.
%
% Which sample holds which frequency (p the column index x, q the row index y, both from 0):
% the forward transform of an untransformed field sums with the kernel exp(+2*pi*i*(...)), so a
% plane wave exp(+2*pi*i*(fx*x + fy*y)) ends at p = N/2 - fx*size, q = N/2 - fy*size. After
% RVPipFFT(1, F), sample (p, q) therefore holds the frequency ((N/2 - p)/size, (N/2 - q)/size):
% on a 64-sample grid of 0.064 m, exp(+2*pi*i*250*x) peaks at p = 16, and the sample p = 48
% holds +250 1/m only for exp(-2*pi*i*250*x). An inverse transform of an untransformed field
% (RVPipFFT(-1, F)) sums with the opposite sign: there sample (p, q) holds
% ((p - N/2)/size, (q - N/2)/size). Frequencies are in cycles per unit of length, and
% |fx|, |fy| up to N/(2*size) are represented.
%
% Arguments:
%   Dir   - 1 for the forward transform, -1 for the inverse; any other value is refused
%   Fin   - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout  - the transformed field
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   F = RVCircAperture(1e-3, 0, 0, F);
%   S = RVPipFFT(1, F);
%   I = RVIntensity(1, S);
%
% See also: RVForvard, RVIntensity
%           docs/conventions.md: axes, rotations, units and the phase convention
