% RVSubPhase  Replace the phase of a field by a given profile, keeping its amplitude.
%
%   Fout = RVSubPhase(Phase, Fin)
%
% Every sample keeps its modulus and gets the phase p (radians), the profile value at its
% place.
% The profile is a real N x N matrix laid out like the samples of the field (rows: y, columns:
% x), so an image can be used directly once converted with double(). Only its real part is
% read. A sparse profile or one of another class (uint8, logical, ...) is refused.
%
% Arguments:
%   Phase - N x N matrix of doubles, the new phase in radians
%   Fin   - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout  - the field with the new phase
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   [X, Y] = meshgrid(linspace(-1, 1, 64));
%   F = RVSubPhase(pi * (X.^2 + Y.^2), F);
%   I = RVIntensity(0, F);
%
% See also: RVSubIntensity, RVMultPhase, RVPhase
%           docs/conventions.md: axes, rotations, units and the phase convention
