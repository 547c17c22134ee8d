% RVCircAperture  Cut a field with a circular hole in an opaque screen.
%
%   Fout = RVCircAperture(R, x_shift, y_shift, Fin)
%
% Keeps the samples inside the closed disc of radius R about (x_shift, y_shift) and sets the
% others to zero. A sample exactly on the circle is kept; a negative R acts as |R|.
%
% Arguments:
%   R        - radius of the hole (same length unit as the grid size)
%   x_shift  - horizontal position of the centre (along the columns of the field)
%   y_shift  - vertical position of the centre (along the rows)
%   Fin      - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout     - the field behind the aperture
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVCircAperture(1e-3, 0, 0, F);
%   I = RVIntensity(1, F);
%
% See also: RVCircScreen, RVRectAperture, RVGaussAperture, RVForvard
%           docs/conventions.md: axes, rotations, units and the phase convention
