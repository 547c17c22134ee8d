% RVMultPhase  Add a given phase profile to the phase of a field.
%
%   Fout = RVMultPhase(Phase, Fin)
%
% Every sample is multiplied by exp(i*p), p the profile value (radians) at its place: a thin
% phase plate of any shape. The amplitude is unchanged.
% The profile is a real N x N matrix laid out like the samples of the field (rows: y, columns:
% x), so an image can be used directly once converted with double(). Only its real part is
% read. A sparse profile or one of another class (uint8, logical, ...) is refused.
%
% Arguments:
%   Phase - N x N matrix of doubles, the phase to add in radians
%   Fin   - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout  - the field with the phase added
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   [X, Y] = meshgrid(linspace(-1, 1, 64));
%   F = RVMultPhase(2 * pi * X, F);
%   I = RVIntensity(0, F);
%
% See also: RVSubPhase, RVMultIntensity, RVPhase
%           docs/conventions.md: axes, rotations, units and the phase convention
