% RVSubIntensity  Replace the intensity of a field by a given profile, keeping its phase.
%
%   Fout = RVSubIntensity(Intensity, Fin)
%
% Every sample gets the amplitude sqrt(p), p the profile value at its place, and keeps its own
% phase (a sample that is exactly 0 takes the phase pi/2). Negative values give NaN samples.
% The profile is a real N x N matrix laid out like the samples of the field (rows: y, columns:
% x), so an image can be used directly once converted with double(). Only its real part is
% read. A sparse profile or one of another class (uint8, logical, ...) is refused.
%
% Arguments:
%   Intensity - N x N matrix of doubles, the new intensity at each sample
%   Fin       - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout      - the field with the new intensity
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   [X, Y] = meshgrid(linspace(-1, 1, 64));
%   F = RVSubIntensity(exp(-(X.^2 + Y.^2) / 0.2), F);
%   I = RVIntensity(0, F);
%
% See also: RVSubPhase, RVMultIntensity, RVIntensity
%           docs/conventions.md: axes, rotations, units and the phase convention
