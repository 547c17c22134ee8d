% RVInterpol  Resample a field onto a new grid, with shift, rotation and magnification.
%
%   Fout = RVInterpol(new_size, new_number, x_shift, y_shift, angle, magnification, Fin)
%
% Each sample of the new grid takes the bilinearly interpolated value of the old field at the
% corresponding old position; positions outside the old grid give 0. A feature of the old field
% at p lands at magnification*R(angle)*p + (x_shift, y_shift), R turning the +x axis (outer
% index) toward +y; every value is divided by magnification, so that the enlarged field keeps
% its power (magnification 2 halves the amplitudes, -1 is a half turn with a change of sign).
% Both grids are read as every command reads a field: sample i at (i - N/2)*size/N on the old
% grid and at (i - new_number/2)*new_size/new_number on the new one. The old grid spans its
% first to its last sample, both included: points on the last sample are taken from the last
% cell, and a new sample that falls exactly on an old one takes its value unchanged, so the
% identity call (same size and dimension, no shift, angle 0, magnification 1) returns the
% input exactly. The angle is turned into radians with pi = 3.141592654.
% A new_number below 5 is refused with "New grid dimension must be at least 5x5 points."
% (the field could not hold its parameter block). "Out of Range error." reports a point that
% lies outside its cell by more than 1e-6 of a spacing; it guards against rounding only.
%
% Changed in 1.1: earlier versions used the spacings size/(N-1) and new_size/(new_number-1),
% which are not the grids of the fields themselves, and left out points on the outermost old
% samples. Going from 256 to 512 samples on the same span moved a beam centred 1 mm off the
% axis by 0.2 % (to 1.0020 mm; now 1.0000 mm), and the identity call returned 0 on the first
% and last row and column (now every sample of the input, exactly).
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
%           docs/conventions.md: axes, rotations, units and the phase convention
