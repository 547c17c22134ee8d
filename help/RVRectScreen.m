% RVRectScreen  Block a field with an opaque rectangle, optionally turned.
%
%   Fout = RVRectScreen(w, h, x_shift, y_shift, Phi, Fin)
%
% Sets to zero the samples strictly inside the rectangle of width w and height h centred on
% (x_shift, y_shift) and keeps the others. With Phi not 0 the rectangle is turned by Phi
% degrees, as in RVRectAperture. A sample exactly on the edge is kept (it passes both the
% aperture and the screen); a negative w or h blocks nothing.
%
% Arguments:
%   w        - full width along x (same length unit as the grid size)
%   h        - full height along y
%   x_shift  - horizontal position of the centre (along the columns of the field)
%   y_shift  - vertical position of the centre (along the rows)
%   Phi      - rotation angle, in degrees
%   Fin      - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout     - the field behind the screen
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVRectScreen(5e-3, 2e-4, 0, 0, 0, F);
%   I = RVIntensity(1, F);
%
% See also: RVRectAperture, RVCircScreen, RVForvard
%           docs/conventions.md: axes, rotations, units and the phase convention
