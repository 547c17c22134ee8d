% RVCircScreen  Block a field with an opaque disc.
%
%   Fout = RVCircScreen(R, x_shift, y_shift, Fin)
%
% Sets to zero the samples inside the closed disc of radius R about (x_shift, y_shift) and
% keeps the others: the complement of RVCircAperture (a sample exactly on the circle is
% blocked). A negative R acts as |R|.
%
% Arguments:
%   R        - radius of the disc (same length unit as the grid size)
%   x_shift  - horizontal position of the centre (along the columns of the field)
%   y_shift  - vertical position of the centre (along the rows)
%   Fin      - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout     - the field behind the screen
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVCircScreen(5e-4, 0, 0, F);
%   I = RVIntensity(1, F);
%
% See also: RVCircAperture, RVRectScreen, RVGaussScreen
%           docs/conventions.md: axes, rotations, units and the phase convention
