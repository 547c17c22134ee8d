% RVPipFFT  Fourier-transform a field, forward or inverse.
%
%   Fout = RVPipFFT(Dir, Fin)
%
% Replaces the samples by their two-dimensional discrete Fourier transform, each transform
% divided by N so that it keeps the sum of the squared magnitudes. Dir = 1 is the forward
% transform, Dir = -1 the inverse. The field counts the transforms applied, so that in the
% transformed domain the zero frequency sits at the grid centre and a forward transform
% followed by an inverse one gives back the original samples. The grid size is not changed
% into spatial-frequency units: sample (p, q) holds the frequency ((p - N/2)/size,
% (q - N/2)/size).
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
