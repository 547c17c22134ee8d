% RVInterpol  Resample a field onto a new grid, with shift, rotation and magnification.
%
%   Fout = RVInterpol(new_size, new_number, x_shift, y_shift, angle, magnification, Fin)
%
% Each sample of the new grid takes the bilinearly interpolated value of the old field at the
% corresponding old position; positions outside the old grid give 0. A feature of the old field
% at p lands at magnification*R(angle)*p + (x_shift, y_shift), R turning the +x axis (outer
% index) toward +y; every value is divided by magnification, so that the enlarged field keeps
% its power (magnification 2 halves the amplitudes, -1 is a half turn with a change of sign).
% Both grids here use the spacing side/(dimension - 1): the first and the last sample of a row
% are one side length apart. So even the identity call (same size and dimension, no shift,
% angle 0, magnification 1) returns 0 on the first and last row and column, which lie exactly
% on the edge of the old grid. The angle is turned into radians with pi = 3.141592654.
% A new_number below 5 is refused with "New grid dimension must be at least 5x5 points."
% (the field could not hold its parameter block). Points within rounding of the upper edge of
% the old grid are taken from its last cell. "Out of Range error." reports a point that lies
% outside its cell by more than 1e-6 of a spacing; it guards against rounding only.
%
% Arguments:
%   new_size      - side length of the new grid, in the unit of the old grid size
%   new_number    - samples per side of the new grid, at least 5 (truncated toward zero)
%   x_shift       - where the old centre lands along x (outer index), same unit
%   y_shift       - where the old centre lands along y (inner index), same unit
%   angle         - rotation of the field, in degrees, from +x toward +y
%   magnification - scale factor of the field (0 gives an all-zero field)
%   Fin           - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout          - the field on the new grid: new_number x (new_number+1), size new_size,
%                   with the wavelength and curvature of Fin
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   F = RVRectAperture(2e-3, 1e-3, 0, 0, 0, F);
%   F = RVInterpol(8e-3, 96, 0.5e-3, 0, 30, 1.5, F);
%   I = RVIntensity(1, F);
%
% See also: RVForward, RVBegin, RVBeamMix
