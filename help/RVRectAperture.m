% RVRectAperture  Cut a field with a rectangular hole, optionally turned.
%
%   Fout = RVRectAperture(w, h, x_shift, y_shift, Phi, Fin)
%
% Keeps the samples inside the closed rectangle of width w and height h centred on
% (x_shift, y_shift) and sets the others to zero. With Phi not 0 the rectangle is turned by
% Phi degrees, a positive angle turning its width from the +x axis toward -y. A sample exactly
% on the edge is kept; a negative w or h blocks everything.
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
%   Fout     - the field behind the aperture
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVRectAperture(2e-3, 1e-3, 0, 0, 30, F);
%   I = RVIntensity(1, F);
%
% See also: RVRectScreen, RVCircAperture, RVForvard
%           docs/conventions.md: axes, rotations, units and the phase convention
