% RVIntensity  Intensity of a field, optionally normalised for display.
%
%   I = RVIntensity(flag, Fin)
%
% Returns |E|^2 of every sample as a real N x N matrix with the layout of the field's samples
% (rows: y, columns: x). With flag 1 the peak is scaled to 1, with flag 2 to 255 (ready for a
% grey-scale picture); NaN samples are left out of the peak and stay NaN.
%
% Arguments:
%   flag    - 0: no normalisation, 1: peak 1, 2: peak 255 (truncated toward zero)
%   Fin     - the input field
%
% Returns:
%   I       - real N x N matrix of intensities (no parameter block)
%
% Normalising a field whose intensity is zero everywhere is an error.
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   F = RVCircAperture(1e-3, 0, 0, F);
%   I = RVIntensity(1, F);
%   disp(max(I(:)))
%
% See also: RVPhase, RVStrehl, RVNormal, RVBegin
%           docs/conventions.md: axes, rotations, units and the phase convention
