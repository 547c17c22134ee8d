% RVLens  Pass a field through a thin lens.
%
%   Fout = RVLens(f, x_shift, y_shift, Fin)
%
% Multiplies every sample by the phase factor of a thin lens, exp(-i k r^2 / (2 f)) with
% k = 2 pi / lambda and r the distance from the lens centre (x_shift, y_shift). A positive f
% focuses the beam, a negative f makes it diverge. The amplitudes are unchanged. The field
% must be in normal coordinates: a field from RVLensForvard or RVLensFresnel needs RVConvert
% first.
%
% Arguments:
%   f        - focal length (same length unit as the grid size)
%   x_shift  - horizontal position of the lens centre (along the columns of the field)
%   y_shift  - vertical position of the lens centre (along the rows)
%   Fin      - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout     - the field behind the lens
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVCircAperture(2e-3, 0, 0, F);
%   F = RVLens(1, 0, 0, F);
%   P = RVPhase(F);
%
% See also: RVLensForvard, RVLensFresnel, RVAxicon, RVTilt
%           docs/conventions.md: axes, rotations, units and the phase convention
