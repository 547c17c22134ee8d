% RVMultIntensity  Multiply the intensity of a field by a given profile.
%
%   Fout = RVMultIntensity(Intens, Fin)
%
% Every sample is multiplied by sqrt(p), p the profile value at its place: a transmission
% mask given in intensity (0 blocks, 1 passes). The phase is unchanged; negative values give
% NaN samples.
% The profile is a real N x N matrix laid out like the samples of the field (rows: y, columns:
% x), so an image can be used directly once converted with double(). Only its real part is
% read. A sparse profile or one of another class (uint8, logical, ...) is refused.
%
% Arguments:
%   Intens - N x N matrix of doubles, the intensity transmission at each sample
%   Fin    - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout   - the field with its intensity multiplied
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   [X, Y] = meshgrid(linspace(-1, 1, 64));
%   F = RVMultIntensity(double(X.^2 + Y.^2 < 0.5), F);
%   I = RVIntensity(0, F);
%
% See also: RVSubIntensity, RVMultPhase, RVIntensity
%           docs/conventions.md: axes, rotations, units and the phase convention
