% RVTilt  Tilt the beam with a linear phase ramp.
%
%   Fout = RVTilt(tx, ty, Fin)
%
% Multiplies every sample by exp(-i k (tx x + ty y)) with k = 2 pi / lambda and (x, y) the
% sample's position about the grid centre: the beam then travels at the small angles tx and
% ty to the axis. The angles are used directly, as a small-angle approximation. The amplitudes
% are unchanged; fields in spherical coordinates are accepted.
%
% Arguments:
%   tx  - tilt angle in the horizontal direction (along the columns), in radians
%   ty  - tilt angle in the vertical direction (along the rows), in radians
%   Fin - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout - the tilted field
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVTilt(1e-4, 0, F);
%   P = RVPhase(F);
%
% See also: RVLens, RVZernike, RVForvard
%           docs/conventions.md: axes, rotations, units and the phase convention
